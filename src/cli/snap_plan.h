#pragma once

#include "cli/cli_options.h"
#include "device/capture_device.h"
#include "settings/extra_settings.h"
#include "settings/program_settings.h"
#include "settings/settings_models.h"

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

// Fills the models from pixlo.ini and pixlo-options.ini as read, through the
// same fills as the window's start-up, then puts the command line's
// overrides on top. The naming's directory is the program directory unless
// the settings give one that is there; one that is not is awaited
// (NamingModel::awaitedDirectory). A pixlo-options.ini that cannot be used,
// or a stored date and time pattern that is refused and not overridden, is
// a notice.
void fillPlannedModels(const SnapRequest &request, const ReadSettings &settings,
                       const StoredExtras &extras, const SettingsModels &models,
                       QStringList *notices);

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

} // namespace pixlo::cli
