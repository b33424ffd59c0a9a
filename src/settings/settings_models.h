#pragma once

namespace pixlo {

class AutoEventSchedule;
class CaptureDevice;
class FileNameDialog;
class MessagePresenter;
class OutputOptions;
class PostSnapCommandSettings;
class RunOptions;
class RunState;
class SourceOptionsModel;
class TimingModeModel;

// Where the stored values live in the running program: the models that own
// them, and the device's properties for the picture adjustments. The
// settings file is read into them and written from them.
struct SettingsModels {
    RunState *run = nullptr; // the interval
    RunOptions *runOptions = nullptr;
    TimingModeModel *timing = nullptr;
    AutoEventSchedule *autoEvents = nullptr;
    OutputOptions *output = nullptr;
    PostSnapCommandSettings *command = nullptr;
    CaptureDevice *device = nullptr;
    // The naming in force and its directory.
    FileNameDialog *naming = nullptr;
    SourceOptionsModel *source = nullptr;
    MessagePresenter *messages = nullptr; // what the reader tells the user
};

} // namespace pixlo
