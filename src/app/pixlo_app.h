#pragma once

#include "core/snap_timing.h"

#include <QObject>
#include <QString>
#include <memory>

namespace pixlo {

class AboutBox;
class AutoEventClock;
class AutoEventSchedule;
class AutoEvents;
class AutoRun;
class Calibration;
class CaptureDevice;
class Clock;
class ExitHandling;
class FileNameDialog;
class FileTypeMenu;
class IntervalDialog;
class KeyRepeatFilter;
class LiveView;
class MakeVideoDialog;
class MainWindow;
class MessagePresenter;
class OutputOptions;
class PictureLog;
class PostSnapCommand;
class PostSnapCommandSettings;
class RunOptions;
class RunState;
class SettingsStore;
class ExtraOptionMenus;
class NamingModel;
class SnapController;
class SnapFiles;
class SnapNowButton;
class SourceOptions;
class SourceOptionsModel;
class StatusWindow;
class StorageGuardReporter;
class StorageKeeper;
struct StoredExtras;
class TimingModeModel;

// The program's root: it owns the clock, the device, the message presenter,
// the windows and every part, builds them in order and wires them. The
// parts know only the collaborators they are given and report by signals;
// the connections here are direct, so each step runs where the flow of a
// snap or a run puts it. The caltrip flag and its change handler live
// here, as does the swap of the main and status windows.
class PixloApp : public QObject {
    Q_OBJECT
public:
    // The program: the root takes the clock and the device; the messages are
    // shown in boxes over the main window.
    PixloApp(std::unique_ptr<Clock> clock, std::unique_ptr<CaptureDevice> device,
             const QString &programDir);
    // Tests lend their own clock, device and messages (null: message boxes).
    // programDir empty: the current directory.
    PixloApp(Clock &clock, CaptureDevice &device, MessagePresenter *messages,
             const QString &programDir);
    ~PixloApp() override;

    // The start-up sequence; run once before the window is shown.
    void startUp();

    Clock &clock() const { return m_clock; }
    CaptureDevice &device() const { return m_device; }
    MessagePresenter &messages() const { return *m_messages; }
    // The program directory, ending in "/".
    QString programDirectory() const { return m_programDir; }

    // The run's state: the lamp, the phase, the countdown, the interval and
    // the timers that drive them; the windows show it.
    RunState &runState() const { return *m_runState; }
    // The options, each held by a model the windows show and edit.
    RunOptions &runOptions() const { return *m_runOptions; }
    PostSnapCommandSettings &commandSettings() const { return *m_commandSettings; }
    AutoEventSchedule &autoEventSchedule() const { return *m_autoEventSchedule; }
    // The Auto Event clock, which starts and stops the run at the schedule's times.
    AutoEventClock &autoEventClock() const { return *m_autoEventClock; }
    TimingModeModel &timingMode() const { return *m_timingMode; }
    OutputOptions &outputOptions() const { return *m_outputOptions; }
    MainWindow &window() const { return *m_window; }
    StatusWindow &statusWindow() const { return *m_statusWindow; }
    FileNameDialog &fileNameDialog() const { return *m_fileNameDialog; }
    IntervalDialog &intervalDialog() const { return *m_intervalDialog; }
    AboutBox &aboutBox(); // built when first shown

    const SnapFiles &files() const { return *m_files; }
    FileTypeMenu &fileTypeMenu() const { return *m_fileTypeMenu; }
    SourceOptions &sourceOptions() const { return *m_sourceOptions; }
    PostSnapCommand &postSnapCommand() const { return *m_postSnapCommand; }
    SnapController &snapController() const { return *m_snapController; }
    NamingModel &naming() const { return *m_naming; }
    SnapNowButton &snapNow() const { return *m_snapNow; }
    AutoRun &autoRun() const { return *m_autoRun; }
    Calibration &calibration() const { return *m_calibration; }
    AutoEvents &autoEvents() const { return *m_autoEvents; }
    SettingsStore &settingsStore() const { return *m_settingsStore; }
    ExitHandling &exitHandling() const { return *m_exitHandling; }
    LiveView &liveView() const { return *m_liveView; }
    KeyRepeatFilter &keyRepeatFilter() const { return *m_keyRepeatFilter; }
    PictureLog &pictureLog() const { return *m_pictureLog; }
    StorageKeeper &storageKeeper() const { return *m_storageKeeper; }
    StorageGuardReporter &storageGuard() const { return *m_storageGuard; }
    // Options / Storage...: the dialog, and the rule it leaves in force.
    void openStorageDialog();
    // File / Make Video from Pictures...: the dialog, on the naming in force.
    void openMakeVideoDialog();
    MakeVideoDialog *makeVideoDialog() const { return m_makeVideoDialog; }

    // The hidden caltrip flag, ticked while the calibration snap is under
    // way, and its change handler.
    bool caltrip() const { return m_caltrip; }
    void setCaltrip(bool checked);

private:
    void buildParts();
    void wireParts();
    void wireMenus();
    // pixlo-options.ini's values into the models and the device, its
    // problems told once.
    void fillExtraModels(const StoredExtras &stored);
    void wireLog(const StoredExtras &stored);
    void wireStorage(const StoredExtras &stored);
    void wireExtraOptions();
    void wirePictureExtras();
    void openStampDialog();
    // Applies the retention rule to the output directory; savedPath: the
    // picture just saved, empty at start.
    void keepStorage(const QString &savedPath);
    void showStatusWindowInstead();
    void showMainWindowInstead();
    void showSource(const QString &description);
    void wireOptionItems();

    // Given by the program (null when a test lends its own); destroyed last.
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<CaptureDevice> m_ownDevice;
    Clock &m_clock;
    CaptureDevice &m_device;
    const QString m_programDir;

    std::unique_ptr<RunState> m_runState;
    std::unique_ptr<RunOptions> m_runOptions;
    std::unique_ptr<PostSnapCommandSettings> m_commandSettings;
    std::unique_ptr<AutoEventSchedule> m_autoEventSchedule;
    std::unique_ptr<AutoEventClock> m_autoEventClock;
    std::unique_ptr<TimingModeModel> m_timingMode;
    std::unique_ptr<OutputOptions> m_outputOptions;
    std::unique_ptr<SourceOptionsModel> m_sourceOptionsModel;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<MessagePresenter> m_ownMessages;
    MessagePresenter *m_messages;
    std::unique_ptr<StatusWindow> m_statusWindow;
    // Dialogs of the main window, which deletes them.
    FileNameDialog *m_fileNameDialog = nullptr;
    IntervalDialog *m_intervalDialog = nullptr;
    AboutBox *m_aboutBox = nullptr;
    MakeVideoDialog *m_makeVideoDialog = nullptr; // made when first opened

    bool m_caltrip = false;
    // Shared by the automatic run, SNAP NOW and the save step.
    SnapTiming m_snapTiming;

    // The parts, destroyed before the windows they act on.
    std::unique_ptr<FileTypeMenu> m_fileTypeMenu;
    std::unique_ptr<SourceOptions> m_sourceOptions;
    std::unique_ptr<SnapFiles> m_files;
    std::unique_ptr<PostSnapCommand> m_postSnapCommand;
    std::unique_ptr<NamingModel> m_naming;
    std::unique_ptr<SnapController> m_snapController;
    std::unique_ptr<SnapNowButton> m_snapNow;
    std::unique_ptr<AutoRun> m_autoRun;
    std::unique_ptr<Calibration> m_calibration;
    std::unique_ptr<AutoEvents> m_autoEvents;
    std::unique_ptr<SettingsStore> m_settingsStore;
    std::unique_ptr<ExitHandling> m_exitHandling;
    std::unique_ptr<LiveView> m_liveView;
    std::unique_ptr<KeyRepeatFilter> m_keyRepeatFilter; // on the whole application
    std::unique_ptr<PictureLog> m_pictureLog;
    std::unique_ptr<StorageGuardReporter> m_storageGuard;
    std::unique_ptr<StorageKeeper> m_storageKeeper;
    std::unique_ptr<ExtraOptionMenus> m_extraOptionMenus;
};

} // namespace pixlo
