/*
 * Loads pixlo.ini from the program directory and applies it to the models in two steps.
 * readProgramSettings() returns the values with the number of the last line applied and adds any
 * problem to notices, which must not be null; fillFromProgramSettings() passes both on to
 * fillModels().
 */
#include "settings/program_settings.h"

#include "core/naming_model.h"
#include "settings/settings_fill.h"
#include "settings/settings_format.h"
#include "settings/settings_models.h"
#include "text/program_version.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo {

ReadSettings readProgramSettings(const QString &programDirectory, QStringList *notices) {
    const QString path = QDir(programDirectory).filePath(QStringLiteral("pixlo.ini"));
    ReadSettings settings;
    const SettingsFileContent content = readSettingsFile(path);
    if (!content.read) {
        // A missing file is no problem and gives the defaults silently. The link check catches a
        // link whose target is gone, for which exists() returns false.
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

void fillFromProgramSettings(const ReadSettings &settings, const QString &programDirectory,
                             const SettingsModels &models) {
    SettingsModels from = models;
    from.programDirectory = programDirectory;
    // Set before fillModels(), so that it serves as the starting value and does not overwrite what
    // the fill sets.
    if (from.naming)
        from.naming->setDirectory(QDir::cleanPath(programDirectory));
    fillModels(from, settings.values, settings.lastLine);
}

} // namespace pixlo
