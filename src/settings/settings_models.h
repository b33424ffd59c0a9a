#pragma once

#include <QString>

namespace pixlo {

class AutoEventSchedule;
class NamingModel;
class OutputOptions;
class PostSnapCommandSettings;
class RunOptions;
class RunState;
class SourceOptionsModel;
class TimingModeModel;
struct DeviceProperties;

// Where the stored values live in a running program: the models that own
// them, and the device's properties for the picture adjustments and the
// port. The settings file is read into them and written from them, line by
// line (settingsLines()). A model left null is passed over: its lines are
// neither filled nor collected.
struct SettingsModels {
    RunState *run = nullptr; // the interval
    RunOptions *runOptions = nullptr;
    TimingModeModel *timing = nullptr;
    AutoEventSchedule *autoEvents = nullptr;
    OutputOptions *output = nullptr;
    PostSnapCommandSettings *command = nullptr;
    // The naming in force and its directory.
    NamingModel *naming = nullptr;
    SourceOptionsModel *source = nullptr;
    // The values the device takes: the lines of the source and output
    // options as well, since the device holds a copy of those.
    DeviceProperties *device = nullptr;
    // A stored output directory that is not absolute is taken from here.
    QString programDirectory;
};

} // namespace pixlo
