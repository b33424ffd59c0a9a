#pragma once

#include <QMainWindow>
#include <QPointer>

#include "windows/run_buttons.h"
#include "windows/run_panel.h"
#include "core/run_display.h"
#include "core/run_state.h"
#include "device/picture_type.h"
#include "windows/clickable_image.h"
#include "windows/twips.h"
#include <QIcon>
#include <QMap>
#include <QPixmap>
#include <QVector>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace pixlo {

class MenuBarBatch;

// The main window `P1`, a form: its controls and menus, the lock of the
// controls during a snap, and the run's state shown from its model (the run
// lamp, the caption, the interval, the countdown and the time of the latest
// snap). The parts that act on it are built and wired by the program's root.
class MainWindow : public QMainWindow, public RunDisplay, public RunButtons {
    Q_OBJECT
public:
    explicit MainWindow(RunState &run, QWidget *parent = nullptr);

    // The lamp the window shows, which also sets the window icon;
    // runLampChanged tells the rest.
    RunLamp runLamp() const { return m_run.lamp(); }
    bool isRunActive() const { return m_run.isRunActive(); }
    void lockControls() override;
    void unlockControls() override;
    void setNamingEnabled(bool enabled) override;
    void setRunButtonsEnabled(bool enabled) override;
    bool runButtonsEnabled() const override { return m_runButtonsEnabled; }
    bool namingEnabled() const override { return m_namingEnabled; }
    static QString titlePrefix() { return QStringLiteral("Pixlo - "); }
    void setAutoEventWidth(bool wide); // 9550 or 7480 twips

    // The controls a snap and the automatic run act on.
    RunPanel runPanel();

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
    // The run's timers, which its state owns.
    QTimer *Timersec = nullptr, *sdelay = nullptr;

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
            *MNU_ICAMERA = nullptr, *MNU_BW = nullptr, *no_monitor = nullptr, *MNU_PPS = nullptr,
            *MNU_LIVE = nullptr;
    QAction *MNU_LOG = nullptr, *MNU_STATUS = nullptr;
    QAction *MNU_STORAGE = nullptr;    // Options / Storage...
    QAction *MNU_DATETIME = nullptr;   // Options / Date and Time Names...
    QAction *MNU_SKIPFRAMES = nullptr; // Options / Skip Frames After Opening...
    QAction *MNU_STAMP = nullptr;      // Options / Picture Stamp...
    QAction *MNU_VIDEO = nullptr;      // File / Make Video from Pictures...
    // The "File t&ype" menu's item of a picture type.
    QAction *fileTypeItem(PictureType type) const { return m_fileTypeItems.value(type); }
    QAction *MNU_320 = nullptr, *MNU_500 = nullptr, *MNU_640 = nullptr, *MNU_800 = nullptr,
            *MNU_1500 = nullptr;
    QAction *MNU_SOURCE_SIZE = nullptr; // Snap Size / Source Size
    QAction *MNU_about = nullptr, *MNU_READ = nullptr;

    QPixmap lampPicture(RunLamp lamp) const;

signals:
    // A close of the window (its close button, the window system): the exit
    // handling accepts or ignores the event.
    void closeRequested(QCloseEvent *event);
    void runLampChanged(const QPixmap &lamp);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // A control's place in twips, kept to lay the window out again at another DPI.
    struct Place {
        QWidget *control;
        QRect twips;
    };

    void place(QWidget *control, int left, int top, int width, int height);
    template <typename Label = QLabel>
    QLabel *placeLabel(QWidget *parent, const char *name, const QString &caption, int left, int top,
                       int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    int px(int twipsValue) const; // twips to pixels at the layout's DPI
    QRect pixelRect(const QRect &inTwips) const;
    void fitToScreen();
    QMargins windowFrame() const;
    void applyLayout();
    void setControlsEnabled(bool enabled);
    void buildControls();
    void buildAutoEventFrame();
    void buildMenus();
    void showRunState();
    void showRunLamp(RunLamp lamp);
    void showSnapLamp(SnapLamp lamp);
    void showReplaceLamp(ReplaceLamp lamp);

    qreal m_layoutDpi = screenDotsPerInch();
    bool m_wide = false;
    QMargins m_fittedFrame; // the window manager's frame the size was fitted with
    QVector<Place> m_places;
    RunState &m_run;
    bool m_controlsLocked = false;
    // What START and STOP, and "Set FileName", were last set to.
    bool m_runButtonsEnabled = true;
    bool m_namingEnabled = true;
    QPointer<QWidget> m_focusBeforeLock;
    QMap<PictureType, QAction *> m_fileTypeItems;
    // The window icon of each run lamp, made once: the lamp changes twice a
    // snap.
    QIcon m_lampIcons[3];
    // Draws the menu bar once for a lock's or an unlock's menu items.
    MenuBarBatch *m_menuBarBatch = nullptr;
};

} // namespace pixlo
