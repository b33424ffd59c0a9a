/*
 * Turns a request and the stored settings into the plan of one snap. planSnap() reads the
 * settings, has fillPlannedModels() lay the request's overrides over them, copies the device
 * properties and save options into the plan and then settles the destination. Standard output or a
 * named file is settled at once; otherwise fileNameInForce() builds the name from the naming
 * model. Problems that do not prevent the snap are added to the notices, while a false result
 * comes with a reason in error.
 */
#include "cli/snap_plan.h"

#include "core/date_time_names.h"
#include "core/file_name_rules.h"
#include "core/timing_rules.h"
#include "settings/program_settings.h"
#include "settings/settings_format.h"
#include "settings/settings_model_set.h"
#include "text/numeric_text.h"
#include "text/program_version.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo::cli {

namespace {

// The file name in force: the naming as the settings fill it, or a date and
// time name (the command line's pattern, else the stored one).
bool fileNameInForce(const NamingModel &model, const SnapRequest &request, const QDateTime &now,
                     const QString &type, QString *path, QStringList *notices, QString *error) {
    if (!model.awaitedDirectory().isEmpty())
        *notices << QStringLiteral("the output directory %1 is not available (is its disk "
                                   "mounted?): the picture is saved in %2")
                        .arg(model.awaitedDirectory(), request.programDirectory);
    naming::Naming inForce = model.naming();

    if (model.isDateTimeMode()) {
        const QString name = date_time_names::formatName(model.dateTimePattern(), now, error);
        if (name.isEmpty())
            return false;
        *path = date_time_names::freePath(inForce.directory, name, type, naming::isNameTaken);
        if (path->isEmpty())
            *error = QStringLiteral("%1%2.%3 and every name with a suffix up to _%4 already exist")
                         .arg(inForce.directory, name, type)
                         .arg(date_time_names::kMaxSuffix);
        return !path->isEmpty();
    }

    if (inForce.counterMode) {
        // The search is bounded by kLastCounter, so the number it gives can still belong to a
        // picture that exists; the check after finalFileName() catches that.
        const int counter = naming::firstFreeCounter(inForce, type, kLastCounter);
        inForce = naming::withCounter(inForce, naming::paddedCounter(QString::number(counter)));
    }
    *path = naming::finalFileName(inForce, type);
    // Only Counter mode refuses a taken name here. Without the counter the path goes back even
    // when a file of that name exists.
    if (inForce.counterMode && naming::isNameTaken(*path)) {
        *error = QStringLiteral("the counter has reached %1 and %2 already exists; choose another "
                                "prefix or counter with File / Set FileName")
                     .arg(kLastCounter)
                     .arg(*path);
        return false;
    }
    return true;
}

} // namespace

void fillPlannedModels(const SnapRequest &request, const ReadSettings &settings,
                       const StoredExtras &extras, const SettingsModels &models,
                       QStringList *notices) {
    fillFromProgramSettings(settings, request.programDirectory, models);
    fillExtras(models, extras);
    if (!extras.fileProblem.isEmpty())
        *notices << extras.fileProblem;

    // The overrides come after both fills, which could otherwise replace them with stored values.
    OutputOptions &output = *models.output;
    DeviceProperties &device = *models.device;
    // The request gives only a width. The output model settles the size, and both sides are read
    // back from it so that the device and the model agree.
    if (request.snapWidth) {
        output.selectSnapSize(*request.snapWidth);
        device.snapWidth = output.snapSize().width;
        device.snapHeight = output.snapSize().height;
    }
    if (request.type)
        output.setPictureType(*request.type);
    if (request.jpegQuality)
        output.setJpegQuality(*request.jpegQuality);
    if (request.keepSourceSize) {
        output.setKeepSourceSize(*request.keepSourceSize);
        device.keepSourceSize = *request.keepSourceSize;
    }
    // The command line's pattern turns date and time names on.
    if (request.namePattern)
        models.naming->setDateTimeNames(true, *request.namePattern);
    else if (!extras.namesProblem.isEmpty())
        *notices << extras.namesProblem;
}

bool planSnap(const SnapRequest &request, SnapPlan *plan, QString *error, const QDateTime &now) {
    const ReadSettings settings = readProgramSettings(request.programDirectory, &plan->notices);
    SettingsModelSet models;
    fillPlannedModels(request, settings, readStoredExtras(request.programDirectory),
                      models.models(), &plan->notices);
    // door.jpg or full.png is written as the type it is named for, unless
    // --type says otherwise.
    if (!request.type) {
        // This needs the models filled first, so that the type in the name outranks the stored
        // one. A name that gives no type leaves the stored type in force.
        if (const auto named = pictureTypeOfFileName(request.file))
            models.output.setPictureType(*named);
    }
    plan->properties = models.device;
    SaveRequest &save = plan->save;
    save.type = models.output.pictureType();
    save.jpegQuality = models.output.jpegQuality();

    // Neither standard output nor a named file needs the program directory, so both return before
    // it is made.
    if (request.file == QLatin1String("-")) {
        plan->toStandardOutput = true;
        save.fileName.clear();
        return true;
    }
    if (!request.file.isEmpty()) {
        // A relative name is taken from the current directory; an absolute one stays as it is.
        save.fileName = QDir::current().absoluteFilePath(request.file);
        return true;
    }
    // mkpath() also succeeds when the directory is already there.
    if (!QDir().mkpath(request.programDirectory)) {
        *error =
            QStringLiteral("the program directory %1 cannot be made").arg(request.programDirectory);
        return false;
    }
    return fileNameInForce(models.naming, request, now, pictureTypeText(save.type), &save.fileName,
                           &plan->notices, error);
}

} // namespace pixlo::cli
