#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "device/picture_type.h"
#include "schedule/snap_timing.h"
#include "windows/clickable_image.h"
#include "windows/twips.h"
#include <QMap>
#include <QPixmap>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace pixlo {

class AboutBox;
class AutoEvents;
class AutoRun;
class Calibration;
class CaptureDevice;
class Clock;
class ExitHandling;
class FileNameDialog;
class FileTypeMenu;
class IntervalDialog;
class MessagePresenter;
class PictureLog;
class PostSnapCommand;
class SettingsStore;
class SnapCycle;
class SnapNowButton;
class SourceOptions;
class StatusWindow;

enum class RunLamp { Red, Yellow, Green };

// The main window `P1`: it owns every control and the timers; the behaviour
// lives in the parts it creates (snap cycle, SNAP NOW, automatic run, options,
// settings ...), each acting on these controls and keeping its own state.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // programDir is the program directory; an empty one means the current
    // directory. messages may be null for the real message boxes.
    MainWindow(Clock &clock, CaptureDevice &device, MessagePresenter *messages = nullptr,
               const QString &programDir = QString(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; run once before the window is shown.
    void startUp();

    Clock &clock() const { return m_clock; }
    CaptureDevice &device() const { return m_device; }
    MessagePresenter &messages() const { return *m_messages; }

    // Run state
    void setRunLamp(RunLamp lamp); // also the window icon and the status window's lamp
    RunLamp runLamp() const { return m_runLamp; }
    bool isRunActive() const { return m_runLamp != RunLamp::Red; }
    // Unlocking gives the focus back to the control that had it before the
    // lock, unless the user has put it elsewhere meanwhile.
    void lockControls();
    void unlockControls();
    static QString titlePrefix() { return QStringLiteral("Pixlo - "); }
    void setStatus(const QString &statusText); // caption := title prefix + status text
    void setAutoEventWidth(bool wide);         // 9550 or 7480 twips

    // Output file names, from the naming in force and the picture type.
    QString finalFileName() const;
    QString temporaryFileName() const;
    QString testFileName() const;
    // What the device writes for a snap: the final name, or the temporary
    // one in Same Filename mode (the save step then moves it into place).
    QString snapFileName() const;

    // A pending fixed-name replace is given up (or done): snd, the snap
    // cycle's pending flag, snd2.
    void clearPendingReplace();

    // Hidden flags with change handlers.
    bool caltrip() const { return m_caltrip; }
    void setCaltrip(bool checked);
    void toggleDoSave();

    // Parts
    SnapCycle &snapCycle() const { return *m_snapCycle; }
    SnapNowButton &snapNow() const { return *m_snapNow; }
    PostSnapCommand &postSnapCommand() const { return *m_postSnapCommand; }
    AutoRun &autoRun() const { return *m_autoRun; }
    IntervalDialog &intervalDialog() const; // loaded when first needed
    bool hasIntervalDialog() const { return m_intervalDialog != nullptr; }
    Calibration &calibration() const { return *m_calibration; }
    AutoEvents &autoEvents() const { return *m_autoEvents; }
    FileTypeMenu &fileTypeMenu() const { return *m_fileTypeMenu; }
    SourceOptions &sourceOptions() const { return *m_sourceOptions; }
    FileNameDialog &fileNameDialog() const { return *m_fileNameDialog; }
    SettingsStore &settingsStore() const { return *m_settingsStore; }
    ExitHandling &exitHandling() const { return *m_exitHandling; }
    StatusWindow &statusWindow() const { return *m_statusWindow; }
    AboutBox &aboutBox() const; // loaded when first needed
    PictureLog &pictureLog() const { return *m_pictureLog; }

    QString PixloPath; // program directory, ending in "/"

    // Controls, named as the window names them
    QLabel *PXP = nullptr;
    QLabel *Label1 = nullptr, *SAVETYPE = nullptr;
    QLabel *Label2 = nullptr, *JPG_QU = nullptr;
    QLabel *Label3 = nullptr, *SSIZE = nullptr;
    QLabel *fn = nullptr, *FILEN = nullptr;
    QLabel *Label4 = nullptr, *interval = nullptr;
    ClickableImage *IR = nullptr, *IY = nullptr, *IG = nullptr;
    QPushButton *STARTEVENT = nullptr, *STOPEVENT = nullptr, *SNAPNOW = nullptr;
    QLabel *SNOFF = nullptr, *SNON = nullptr, *isnapped = nullptr, *isave = nullptr, *snd = nullptr,
           *snd2 = nullptr;
    QLabel *Label5 = nullptr, *LASTSNAP = nullptr;
    QLabel *Label6 = nullptr, *tonext = nullptr;
    QTimer *Timersec = nullptr, *sdelay = nullptr, *AE_timer = nullptr;

    // Auto Event Control frame
    QGroupBox *Frame1 = nullptr;
    QLineEdit *AE_start = nullptr, *AE_stop = nullptr;
    QPushButton *AE_CSTART = nullptr, *AE_CSTOP = nullptr, *ae_load = nullptr;
    QLabel *ae_istart = nullptr, *ae_istop = nullptr, *AE_time = nullptr;
    QCheckBox *ae_autoload = nullptr, *ae_autosave = nullptr, *ae_autostart = nullptr;

    // Menus
    QMenu *MNU_file = nullptr, *Options = nullptr, *MNU_SNO = nullptr, *MNU_type = nullptr,
          *MNU_SNAP_SIZE = nullptr, *MA = nullptr;
    QAction *MNU_SETNAME = nullptr, *MNU_CAS = nullptr, *MNU_SAVE = nullptr, *MNU_CLIP = nullptr,
            *MNU_ES = nullptr, *exit_pixlo = nullptr;
    QAction *MNU_INTERVAL = nullptr, *MNU_JPEGQ = nullptr, *MNU_ADJ = nullptr, *AE = nullptr,
            *MNU_SOS = nullptr, *MNU_SN_STOP = nullptr, *MNU_SN_DONOT = nullptr;
    QAction *MNU_VMOVING = nullptr, *MNU_VSTILL = nullptr, *MNU_ITAPE = nullptr,
            *MNU_ICAMERA = nullptr, *MNU_BW = nullptr, *no_monitor = nullptr, *MNU_PPS = nullptr;
    QAction *MNU_LOG = nullptr;
    // The "File t&ype" menu's item of a picture type.
    QAction *fileTypeItem(PictureType type) const { return m_fileTypeItems.value(type); }
    QAction *MNU_320 = nullptr, *MNU_500 = nullptr, *MNU_640 = nullptr, *MNU_800 = nullptr,
            *MNU_1500 = nullptr;
    QAction *MNU_about = nullptr, *MNU_READ = nullptr;

    QPixmap lampPicture(RunLamp lamp) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setControlsEnabled(bool enabled);
    void showInsteadOfStatusWindow();
    void buildControls();
    void buildAutoEventFrame();
    void buildMenus();
    void connectParts();
    void showTextViewer();

    Clock &m_clock;
    CaptureDevice &m_device;
    std::unique_ptr<MessagePresenter> m_ownMessages;
    MessagePresenter *m_messages;
    RunLamp m_runLamp = RunLamp::Red;
    bool m_caltrip = false;
    bool m_doSave = false;
    bool m_controlsLocked = false;
    QPointer<QWidget> m_focusBeforeLock;
    // Shared by the automatic run, SNAP NOW and the save step.
    SnapTiming m_snapTiming;

    SnapCycle *m_snapCycle = nullptr;
    SnapNowButton *m_snapNow = nullptr;
    PostSnapCommand *m_postSnapCommand = nullptr;
    AutoRun *m_autoRun = nullptr;
    mutable IntervalDialog *m_intervalDialog = nullptr;
    Calibration *m_calibration = nullptr;
    AutoEvents *m_autoEvents = nullptr;
    FileTypeMenu *m_fileTypeMenu = nullptr;
    QMap<PictureType, QAction *> m_fileTypeItems;
    SourceOptions *m_sourceOptions = nullptr;
    FileNameDialog *m_fileNameDialog = nullptr;
    SettingsStore *m_settingsStore = nullptr;
    ExitHandling *m_exitHandling = nullptr;
    StatusWindow *m_statusWindow = nullptr;
    mutable AboutBox *m_aboutBox = nullptr;
    PictureLog *m_pictureLog = nullptr;
};

} // namespace pixlo
