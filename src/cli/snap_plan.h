#pragma once

#include "cli/cli_options.h"
#include "core/date_time_name_options.h"
#include "device/capture_device.h"
#include "core/settings_line_format.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace pixlo::cli {

// What one snap is to do: the device's properties and where the picture goes.
struct SnapPlan {
    DeviceProperties properties;
    SaveRequest save; // fileName: the picture's path, empty for standard output
    bool toStandardOutput = false;
    // Said to the user, without failing the snap (a damaged pixlo.ini, an
    // output directory that is not there).
    QStringList notices;
};

// pixlo.ini as read: its values, the defaults for lines it lacks.
struct ReadSettings {
    StoredSettings values;
    int lastLine = 0; // the lines up to it are in force
};

// Reads pixlo.ini in the program directory, only reads it: a missing or
// unreadable file gives the defaults, a damaged one its lines up to the
// damage, as the window's start-up takes them; each problem is a notice.
ReadSettings readProgramSettings(const QString &programDirectory, QStringList *notices);

// The device's properties from the settings read and the command line's
// overrides.
DeviceProperties plannedProperties(const SnapRequest &request, const ReadSettings &settings);

// The picture type and JPEG quality from the settings read and the command
// line's overrides (no file name yet).
SaveRequest plannedSave(const SnapRequest &request, const ReadSettings &settings);

// Reads pixlo.ini in the request's program directory (only reads it: a
// missing or unreadable file means the defaults, a damaged one its lines up to
// the damage, as the window's start-up takes them), applies the command
// line's overrides and settles the picture's path: the FILE given, or the file
// name in force, in Counter mode the first counter number whose picture is
// not there yet, or in date and time mode the name of the moment `now` (with
// a suffix when it is taken). False with the reason when no picture can be
// saved.
bool planSnap(const SnapRequest &request, SnapPlan *plan, QString *error,
              const QDateTime &now = QDateTime::currentDateTime());

// The date and time names in force: pixlo-options.ini's, turned on with the
// command line's pattern when one is given (a stored problem is a notice).
DateTimeNameOptions dateTimeNames(const SnapRequest &request, QStringList *notices);

} // namespace pixlo::cli
