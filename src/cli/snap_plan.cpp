#include "cli/snap_plan.h"

#include "core/date_time_name_options.h"
#include "core/date_time_names.h"
#include "core/extra_options.h"
#include "core/file_name_rules.h"
#include "core/picture_extras.h"
#include "core/timing_rules.h"
#include "core/warm_up_frames.h"
#include "core/device_settings_rules.h"
#include "core/settings_format.h"
#include "text/numeric_text.h"
#include "text/program_version.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo::cli {

ReadSettings readProgramSettings(const QString &programDirectory, QStringList *notices) {
    const QString path = QDir(programDirectory).filePath(QStringLiteral("pixlo.ini"));
    ReadSettings settings;
    const SettingsFileContent content = readSettingsFile(path);
    if (!content.read) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            *notices << QStringLiteral("%1 cannot be read (%2): the default settings are used")
                            .arg(path, content.error);
        return settings;
    }
    const SettingsReadResult read = readSettings(content.bytes, programVersionCaption());
    settings.values = read.values;
    settings.lastLine = read.lastLineApplied;
    // Of a file too large to be settings only its first part was read: that,
    // rather than where the part happens to end, is what is wrong with it.
    const QString failure =
        content.whole ? read.failure
                      : QStringLiteral("it is larger than %1 bytes").arg(kMaxSettingsFileBytes);
    if (!read.complete || !content.whole)
        *notices << QStringLiteral("%1 is damaged (%2): its lines from %3 on are not used")
                        .arg(path, failure)
                        .arg(read.lastLineApplied + 1);
    return settings;
}

namespace {

// The stored output directory when it is there (the whole line first, as the
// window tries it), else the program directory.
QString outputDirectory(const StoredSettings &s, int lastLine, const QString &programDirectory,
                        QStringList *notices) {
    if (lastLine < lineNumber(SettingsLine::Directory) || s.directory.isEmpty())
        return programDirectory;
    const QDir base(programDirectory);
    for (const QString &stored : {s.directoryLine, s.directory}) {
        const QFileInfo info(base.absoluteFilePath(stored));
        if (!stored.isEmpty() && info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    *notices << QStringLiteral("the output directory %1 is not available (is its disk mounted?): "
                               "the picture is saved in %2")
                    .arg(s.directoryLine, programDirectory);
    return programDirectory;
}

// The file name in force: the naming as the window's start-up applies it,
// or a date and time name (the command line's pattern, else the stored one).
bool fileNameInForce(const ReadSettings &settings, const SnapRequest &request, const QDateTime &now,
                     const QString &type, QString *path, QStringList *notices, QString *error) {
    const QString &programDirectory = request.programDirectory;
    const StoredSettings &s = settings.values;
    naming::Naming inForce;
    inForce.counterMode = true;
    inForce.name = naming::defaultName();
    inForce.counter = naming::paddedCounter(QString());
    if (settings.lastLine >= lineNumber(SettingsLine::Counter)) {
        const naming::StoredNaming stored =
            naming::storedNaming(s.counterMode ? 1 : 0, s.name, numericValue(s.counter));
        inForce.counterMode = stored.counterMode;
        inForce.name = stored.name;
        inForce.counter = stored.counter;
    }
    const QString directory = outputDirectory(s, settings.lastLine, programDirectory, notices);
    inForce.directory = naming::directoryWithSeparator(directory);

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

DeviceProperties plannedProperties(const SnapRequest &request, const ReadSettings &settings) {
    // The device's start-up values, then the file's, then the command line's.
    DeviceProperties p =
        devicePropertiesFromSettings(settings.values, settings.lastLine, DeviceProperties());
    if (request.snapWidth) {
        const SnapSize size = *snapSizeOfWidth(*request.snapWidth);
        p.snapWidth = size.width;
        p.snapHeight = size.height;
    }
    // The frames skipped, "Source Size" and the picture stamp live beside pixlo.ini.
    const ExtraOptions extras(naming::directoryWithSeparator(request.programDirectory));
    p.warmUpFrames = warm_up_frames::read(extras);
    p.keepSourceSize = request.keepSourceSize.value_or(PictureExtras::readSourceSize(extras));
    p.stamp = PictureExtras::readStamp(extras);
    return p;
}

SaveRequest plannedSave(const SnapRequest &request, const ReadSettings &settings) {
    SaveRequest save = saveFromSettings(settings.values, settings.lastLine, SaveRequest());
    if (request.type)
        save.type = *request.type;
    if (request.jpegQuality)
        save.jpegQuality = *request.jpegQuality;
    return save;
}

bool planSnap(const SnapRequest &request, SnapPlan *plan, QString *error, const QDateTime &now) {
    const ReadSettings settings = readProgramSettings(request.programDirectory, &plan->notices);
    plan->properties = plannedProperties(request, settings);
    SaveRequest &save = plan->save;
    save = plannedSave(request, settings);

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
    return fileNameInForce(settings, request, now, pictureTypeText(save.type), &save.fileName,
                           &plan->notices, error);
}

} // namespace pixlo::cli
