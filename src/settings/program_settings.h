#pragma once

#include "settings/settings_line_format.h"

#include <QStringList>

namespace pixlo {

struct SettingsModels;

// pixlo.ini as read: its values, the defaults for lines it lacks.
struct ReadSettings {
    StoredSettings values;
    int lastLine = 0; // the lines up to it are in force
};

// Reads pixlo.ini in the program directory, only reads it: a missing or
// unreadable file gives the defaults, a damaged one its lines up to the
// damage, as the window's start-up takes them; each problem is a notice.
ReadSettings readProgramSettings(const QString &programDirectory, QStringList *notices);

// Fills the models from the settings read as the window's start-up fills
// them: the naming's directory is the program directory unless the settings
// give one that is there; one that is not is awaited
// (NamingModel::awaitedDirectory).
void fillFromProgramSettings(const ReadSettings &settings, const QString &programDirectory,
                             const SettingsModels &models);

} // namespace pixlo
