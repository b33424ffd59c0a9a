#pragma once

class QAction;
class QCheckBox;
class QLabel;

namespace pixlo {

class AutoEvents;
class CaptureDevice;
class FileNameDialog;
class FileTypeMenu;
class IntervalDialog;
class MessagePresenter;
class PostSnapCommand;
class RunState;
class SnapNowButton;
class SourceOptions;

// Where the stored values live in the running program: the main window's
// items and labels (named as the window names them), the device's
// properties, and the options that keep a value of their own. The settings
// file is read into them and written from them.
struct SettingsTargets {
    QAction *MNU_VMOVING = nullptr, *MNU_ITAPE = nullptr, *MNU_BW = nullptr, *no_monitor = nullptr,
            *AE = nullptr, *MNU_SOS = nullptr, *MNU_SN_DONOT = nullptr;
    QLabel *JPG_QU = nullptr;
    QCheckBox *ae_autoload = nullptr, *ae_autosave = nullptr, *ae_autostart = nullptr;

    RunState *run = nullptr; // the interval
    CaptureDevice *device = nullptr;
    FileNameDialog *fileNameDialog = nullptr;
    FileTypeMenu *fileTypeMenu = nullptr;
    SourceOptions *sourceOptions = nullptr;
    IntervalDialog *intervalDialog = nullptr;
    AutoEvents *autoEvents = nullptr;
    PostSnapCommand *postSnapCommand = nullptr;
    SnapNowButton *snapNow = nullptr;
    MessagePresenter *messages = nullptr; // what the reader tells the user
};

} // namespace pixlo
