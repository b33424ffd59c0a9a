#include "cli/snap_plan.h"

#include "core/date_time_name_options.h"
#include "core/date_time_names.h"
#include "core/extra_options.h"
#include "core/file_name_rules.h"
#include "core/picture_extras.h"
#include "core/timing_rules.h"
#include "core/warm_up_frames.h"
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

    const DateTimeNameOptions names = dateTimeNames(request, notices);
    if (names.on) {
        const QString name = date_time_names::formatName(names.pattern, now, error);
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
        const int counter = naming::firstFreeCounter(inForce, type, kLastCounter);
        inForce = naming::withCounter(inForce, naming::paddedCounter(QString::number(counter)));
    }
    *path = naming::finalFileName(inForce, type);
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

DateTimeNameOptions dateTimeNames(const SnapRequest &request, QStringList *notices) {
    QString problem;
    DateTimeNameOptions names = DateTimeNameOptions::read(
        ExtraOptions(naming::directoryWithSeparator(request.programDirectory)), &problem);
    if (request.namePattern) {
        names.on = true;
        names.pattern = *request.namePattern;
    } else if (!problem.isEmpty()) {
        *notices << problem;
    }
    return names;
}

void fillPlannedModels(const SnapRequest &request, const ReadSettings &settings,
                       const SettingsModels &models) {
    fillFromProgramSettings(settings, request.programDirectory, models);

    OutputOptions &output = *models.output;
    DeviceProperties &device = *models.device;
    if (request.snapWidth) {
        output.selectSnapSize(*request.snapWidth);
        device.snapWidth = output.snapSize().width;
        device.snapHeight = output.snapSize().height;
    }
    if (request.type)
        output.setPictureType(*request.type);
    if (request.jpegQuality)
        output.setJpegQuality(*request.jpegQuality);
    // The frames skipped, "Source Size" and the picture stamp live beside pixlo.ini.
    const ExtraOptions extras(naming::directoryWithSeparator(request.programDirectory));
    device.warmUpFrames = warm_up_frames::read(extras);
    output.setKeepSourceSize(
        request.keepSourceSize.value_or(PictureExtras::readSourceSize(extras)));
    device.keepSourceSize = output.keepsSourceSize();
    device.stamp = PictureExtras::readStamp(extras);
}

bool planSnap(const SnapRequest &request, SnapPlan *plan, QString *error, const QDateTime &now) {
    const ReadSettings settings = readProgramSettings(request.programDirectory, &plan->notices);
    SettingsModelSet models;
    fillPlannedModels(request, settings, models.models());
    plan->properties = models.device;
    SaveRequest &save = plan->save;
    save.type = models.output.pictureType();
    save.jpegQuality = models.output.jpegQuality();

    if (request.file == QLatin1String("-")) {
        plan->toStandardOutput = true;
        save.fileName.clear();
        return true;
    }
    if (!request.file.isEmpty()) {
        save.fileName = QDir::current().absoluteFilePath(request.file);
        return true;
    }
    if (!QDir().mkpath(request.programDirectory)) {
        *error =
            QStringLiteral("the program directory %1 cannot be made").arg(request.programDirectory);
        return false;
    }
    return fileNameInForce(models.naming, request, now, pictureTypeText(save.type), &save.fileName,
                           &plan->notices, error);
}

} // namespace pixlo::cli
