#include "app/main_window.h"

#include "app/screen_reader_names.h"
#include "core/output_options.h"
#include "windows/artwork.h"
#include "windows/clickable_image.h"
#include "windows/enter_clicks_button.h"
#include "windows/fitting_label.h"
#include "windows/menu_bar_batch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace pixlo {

namespace {

constexpr int kWindowHeight = 3810;
constexpr int kNarrowWidth = 7480;
constexpr int kWideWidth = 9550;

// The window's font and the Auto Event clock's, in points at the layout's DPI.
constexpr qreal kWindowFontPoints = 8.25;
constexpr qreal kClockFontPoints = 13.5;
// The smallest DPI the window is laid out at to fit a small screen: the
// one the layout was drawn at.
constexpr qreal kSmallestLayoutDpi = 96;

} // namespace

MainWindow::MainWindow(RunState &run, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_run(run) {
    setObjectName(QStringLiteral("P1"));
    QFont windowFont = font();
    windowFont.setBold(true);
    windowFont.setPointSizeF(kWindowFontPoints);
    setFont(windowFont);

    buildControls();
    buildAutoEventFrame();
    buildMenus();
    m_menuBarBatch = new MenuBarBatch(menuBar());
    for (RunLamp lamp : {RunLamp::Red, RunLamp::Yellow, RunLamp::Green})
        m_lampIcons[int(lamp)] = QIcon(lampPicture(lamp));
    setWindowIcon(artwork(Artwork::ProgramIcon));
    setAutoEventWidth(false);
    nameForScreenReaders(*this, m_run); // before the lamp follows the run: it passes the focus on
    showRunState();
}

void MainWindow::showRunState() {
    Timersec = &m_run.countdownTimer();
    sdelay = &m_run.saveTimer();
    interval->setText(m_run.interval());
    tonext->setText(m_run.countdown());
    LASTSNAP->setText(m_run.lastSnap());
    if (!m_run.status().isEmpty())
        setWindowTitle(titlePrefix() + m_run.status());
    if (m_run.lamp() != RunLamp::Red)
        showRunLamp(m_run.lamp());
    connect(&m_run, &RunState::lampChanged, this, &MainWindow::showRunLamp);
    connect(&m_run, &RunState::snapLampChanged, this, &MainWindow::showSnapLamp);
    connect(&m_run, &RunState::replaceLampChanged, this, &MainWindow::showReplaceLamp);
    connect(&m_run, &RunState::intervalChanged, interval, &QLabel::setText);
    connect(&m_run, &RunState::countdownChanged, tonext, &QLabel::setText);
    connect(&m_run, &RunState::lastSnapChanged, LASTSNAP, &QLabel::setText);
    connect(&m_run, &RunState::statusChanged, this,
            [this](const QString &status) { setWindowTitle(titlePrefix() + status); });
}

void MainWindow::place(QWidget *control, int left, int top, int width, int height) {
    m_places.append({control, QRect(left, top, width, height)});
    control->setGeometry(pixelRect(m_places.last().twips));
}

// Edges rounded, not sizes: at a DPI that is not a whole number a control
// that ends at the window's edge in twips still ends there in pixels.
QRect MainWindow::pixelRect(const QRect &inTwips) const {
    const int left = px(inTwips.x()), top = px(inTwips.y());
    return QRect(left, top, px(inTwips.x() + inTwips.width()) - left,
                 px(inTwips.y() + inTwips.height()) - top);
}

int MainWindow::px(int twipsValue) const {
    return twipsToPixels(twipsValue, m_layoutDpi);
}

template <typename Label>
QLabel *MainWindow::placeLabel(QWidget *parent, const char *name, const QString &caption, int left,
                               int top, int width, Qt::Alignment alignment) {
    auto *label = new Label(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment);
    place(label, left, top, width, 210);
    return label;
}

void MainWindow::buildControls() {
    auto *central = new QWidget(this);
    setCentralWidget(central);

    PXP = new QLabel(central);
    PXP->setObjectName(QStringLiteral("PXP"));
    place(PXP, 120, 120, 4935, 3615);
    PXP->setFrameShape(QFrame::Box);
    PXP->setScaledContents(true);
    PXP->setPixmap(artwork(Artwork::NoPicture));

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    // Fixed captions may reach under their value labels: the platform's font
    // is wider than the one the layout was drawn with.
    Label1 = placeLabel(central, "Label1", QStringLiteral("Save File As:"), 5160, 240, 2160);
    Label2 = placeLabel(central, "Label2", QStringLiteral("JPG Quality:"), 5160, 600, 2160);
    Label3 = placeLabel(central, "Label3", QStringLiteral("Size:"), 5160, 960, 2160);
    fn = placeLabel(central, "fn", QStringLiteral("FileName:"), 5160, 1320, 2160);
    Label4 = placeLabel(central, "Label4", QStringLiteral("Interval:"), 5160, 1800, 1560);
    SAVETYPE = placeLabel(central, "SAVETYPE", QString(), 6360, 240, 960, right);
    JPG_QU = placeLabel(central, "JPG_QU", QString(), 6600, 600, 720, right);
    SSIZE = placeLabel(central, "SSIZE", QString(), 5880, 960, 1440, right);
    FILEN = placeLabel(central, "FILEN", QString(), 6120, 1320, 1200, right);
    // The interval dialog takes up to eight digits: more than the room
    // between the caption and the lamp holds at the window's font. The room
    // starts clear of the caption, so that a value that fills it stays apart.
    interval = placeLabel<FittingLabel>(central, "interval", QString(), 6000, 1800, 720, centre);

    const auto makeImage = [this, central](const char *name, int left, int top, Artwork picture) {
        auto *image = new ClickableImage(central);
        image->setObjectName(QLatin1String(name));
        place(image, left, top, 480, 480);
        image->setPixmap(artwork(picture));
        // Opaque, on the window's own colour: the lamps of one place take
        // turns, and the lamp shown covers the one hidden without the
        // window behind them being drawn again.
        image->setAutoFillBackground(true);
        image->hide();
        return image;
    };
    IR = makeImage("IR", 6720, 1680, Artwork::LampRed);
    IY = makeImage("IY", 6720, 1680, Artwork::LampYellow);
    IG = makeImage("IG", 6720, 1680, Artwork::LampGreen);
    IR->show();

    const auto makeButton = [this, central](const char *name, const QString &caption, int left,
                                            int top, int width) {
        auto *button = new QPushButton(caption, central);
        button->setObjectName(QLatin1String(name));
        place(button, left, top, width, 495);
        button->setAutoDefault(false);
        return button;
    };
    STARTEVENT = makeButton("STARTEVENT", QStringLiteral("START"), 5160, 2160, 1335);
    STOPEVENT = makeButton("STOPEVENT", QStringLiteral("STOP"), 6600, 2160, 735);
    SNAPNOW = makeButton("SNAPNOW", QStringLiteral("SNAP NOW!"), 5160, 2760, 1335);
    clickOnEnter(STARTEVENT); // SNAP NOW answers every key itself
    clickOnEnter(STOPEVENT);

    SNOFF = makeImage("SNOFF", 6720, 2760, Artwork::BulbOff);
    SNON = makeImage("SNON", 6720, 2760, Artwork::BulbOn);
    isnapped = makeImage("isnapped", 6720, 2760, Artwork::BulbSnapped);
    isave = makeImage("isave", 6720, 2760, Artwork::Disk);
    snd = makeImage("snd", 6720, 2760, Artwork::Warning);
    snd2 = makeImage("snd2", 6720, 2760, Artwork::WarningRetry);

    Label5 = placeLabel(central, "Label5", QStringLiteral("Last Snap:"), 5160, 3360, 1200);
    LASTSNAP = placeLabel(central, "LASTSNAP", QString(), 6360, 3360, 960, centre);
    Label6 = placeLabel(central, "Label6", QStringLiteral("Next Snap:"), 5160, 3600, 1200);
    tonext = placeLabel(central, "tonext", QString(), 6360, 3600, 960, centre);
}

void MainWindow::buildAutoEventFrame() {
    Frame1 = new QGroupBox(QStringLiteral("Auto Event Control"), centralWidget());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Its bottom edge inside the window, which is shorter than the frame.
    place(Frame1, 7440, 0, 2055, kWindowHeight - 60);
    const auto label = [this](const QString &caption, int top) {
        auto *l = new QLabel(caption, Frame1);
        place(l, 120, top, 1800, 225);
        return l;
    };
    const auto timeBox = [this](const char *name, int top) {
        auto *box = new QLineEdit(Frame1);
        box->setObjectName(QLatin1String(name));
        box->setMaxLength(5);
        place(box, 120, top, 750, 330);
        return box;
    };
    const auto button = [this](const char *name, const QString &caption, int left, int top,
                               int width) {
        auto *b = new QPushButton(caption, Frame1);
        b->setObjectName(QLatin1String(name));
        place(b, left, top, width, 330);
        b->setAutoDefault(false);
        clickOnEnter(b);
        return b;
    };
    const auto indicator = [this](const char *name, int top) {
        auto *image = new QLabel(Frame1);
        image->setObjectName(QLatin1String(name));
        place(image, 1620, top, 360, 360);
        image->setScaledContents(true);
        return image;
    };
    const auto check = [this](const char *name, const QString &caption, int top) {
        auto *box = new QCheckBox(caption, Frame1);
        box->setObjectName(QLatin1String(name));
        place(box, 75, top, 1965, 330);
        return box;
    };

    QLabel *startCaption = label(QStringLiteral("Start time:"), 270);
    AE_start = timeBox("AE_start", 510);
    startCaption->setBuddy(AE_start); // names the box for screen readers
    AE_CSTART = button("AE_CSTART", QStringLiteral("CLEAR"), 900, 510, 690);
    ae_istart = indicator("ae_istart", 495);
    QLabel *stopCaption = label(QStringLiteral("Stop time:"), 900);
    AE_stop = timeBox("AE_stop", 1140);
    stopCaption->setBuddy(AE_stop);
    AE_CSTOP = button("AE_CSTOP", QStringLiteral("CLEAR"), 900, 1140, 690);
    ae_istop = indicator("ae_istop", 1125);

    AE_time = new QLabel(Frame1);
    AE_time->setObjectName(QStringLiteral("AE_time"));
    place(AE_time, 120, 1560, 1815, 420);
    AE_time->setFrameShape(QFrame::Box);
    AE_time->setAlignment(Qt::AlignCenter);
    QFont clockFont = AE_time->font();
    clockFont.setPointSizeF(kClockFontPoints);
    clockFont.setBold(true);
    AE_time->setFont(clockFont);
    // The latch paints the clock's text yellow or dark red: both read on black.
    AE_time->setAutoFillBackground(true);
    QPalette clockPalette = AE_time->palette();
    clockPalette.setColor(QPalette::Window, Qt::black);
    AE_time->setPalette(clockPalette);
    AE_time->hide();

    ae_load = button("ae_load", QStringLiteral("LOAD TIMES"), 120, 2070, 1815);
    ae_autoload = check("ae_autoload", QStringLiteral("Auto Load Times"), 2520);
    ae_autosave = check("ae_autosave", QStringLiteral("Auto Save"), 2850);
    ae_autostart = check("ae_autostart", QStringLiteral("Start on Load"), 3180);
}

void MainWindow::buildMenus() {
    const auto item = [this](QMenu *menu, const char *name, const QString &caption,
                             bool checkable = false) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };
    const auto menu = [this](const char *name, const QString &title) {
        QMenu *m = menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };

    MNU_file = menu("MNU_file", QStringLiteral("&File"));
    MNU_SETNAME = item(MNU_file, "MNU_SETNAME", QStringLiteral("Set FileName"));
    MNU_CAS = item(MNU_file, "MNU_CAS", QStringLiteral("Set Command Line After Snap"), true);
    MNU_SAVE = item(MNU_file, "MNU_SAVE", QStringLiteral("Save Settings"));
    MNU_CLIP = item(MNU_file, "MNU_CLIP", QStringLiteral("&Copy to Clipboard"));
    MNU_file->addSeparator();
    MNU_VIDEO = item(MNU_file, "MNU_VIDEO", QStringLiteral("Make &Video from Pictures..."));
    MNU_file->addSeparator();
    MNU_ES = item(MNU_file, "MNU_ES", QStringLiteral("Exit + Save Setting"));
    exit_pixlo = item(MNU_file, "exit_pixlo", QStringLiteral("E&xit"));
    exit_pixlo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    Options = menu("Options", QStringLiteral("&Options"));
    MNU_INTERVAL = item(Options, "MNU_INTERVAL", QStringLiteral("Interval"));
    MNU_JPEGQ = item(Options, "MNU_JPEGQ", QStringLiteral("JPeg &Quality"));
    MNU_ADJ = item(Options, "MNU_ADJ", QStringLiteral("Image Adjustments"));
    AE = item(Options, "AE", QStringLiteral("Auto Event Control"), true);
    MNU_SOS = item(Options, "MNU_SOS", QStringLiteral("No Delay on Start click"), true);
    MNU_SOS->setChecked(true);
    MNU_SNO = Options->addMenu(QStringLiteral("Snap Now options"));
    MNU_SNO->setObjectName(QStringLiteral("MNU_SNO"));
    MNU_SN_STOP =
        item(MNU_SNO, "MNU_SN_STOP", QStringLiteral("Stop automatic snapping when used"), true);
    MNU_SN_DONOT =
        item(MNU_SNO, "MNU_SN_DONOT", QStringLiteral("Do not stop automatic - delay timer"), true);
    Options->addSeparator();
    MNU_VMOVING = item(Options, "MNU_VMOVING", QStringLiteral("Moving Video"), true);
    MNU_VSTILL = item(Options, "MNU_VSTILL", QStringLiteral("Still Video"), true);
    Options->addSeparator();
    MNU_ITAPE = item(Options, "MNU_ITAPE", QStringLiteral("Tape Input"), true);
    MNU_ICAMERA = item(Options, "MNU_ICAMERA", QStringLiteral("Camera Input"), true);
    Options->addSeparator();
    MNU_BW = item(Options, "MNU_BW", QStringLiteral("Black and White"), true);
    no_monitor = item(Options, "no_monitor", QStringLiteral("No Monitor Connected"), true);
    no_monitor->setChecked(true);
    MNU_PPS = item(Options, "MNU_PPS", QStringLiteral("Printer Port Setting"));
    MNU_SKIPFRAMES =
        item(Options, "MNU_SKIPFRAMES", QStringLiteral("Skip Frames After Opening..."));
    Options->addSeparator();
    MNU_LIVE = item(Options, "MNU_LIVE", QStringLiteral("Live View"), true);
    MNU_STAMP = item(Options, "MNU_STAMP", QStringLiteral("Picture Stam&p..."));
    // As a click on the run lamp does; also for the keyboard.
    MNU_STATUS = item(Options, "MNU_STATUS", QStringLiteral("Status &Window"));
    MNU_STATUS->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    MNU_DATETIME = item(Options, "MNU_DATETIME", QStringLiteral("Date and Time &Names..."));
    MNU_LOG = item(Options, "MNU_LOG", QStringLiteral("Write Log File"), true);
    MNU_STORAGE = item(Options, "MNU_STORAGE", QStringLiteral("&Storage..."));

    MNU_type = menu("MNU_type", QStringLiteral("File t&ype"));
    for (const PictureTypeRow &row : pictureTypes())
        m_fileTypeItems[row.type] =
            item(MNU_type, row.menuItem, QLatin1String(row.menuCaption), true);
    fileTypeItem(kDefaultPictureType)->setChecked(true);

    MNU_SNAP_SIZE = menu("MNU_SNAP_SIZE", QStringLiteral("Snap Si&ze"));
    MNU_320 = item(MNU_SNAP_SIZE, "MNU_320", QStringLiteral("320 x 240"), true);
    MNU_500 = item(MNU_SNAP_SIZE, "MNU_500", QStringLiteral("500 x 375"), true);
    MNU_640 = item(MNU_SNAP_SIZE, "MNU_640", QStringLiteral("640 x 480"), true);
    MNU_800 = item(MNU_SNAP_SIZE, "MNU_800", QStringLiteral("800 x 600"), true);
    MNU_1500 = item(MNU_SNAP_SIZE, "MNU_1500", QStringLiteral("1500 x 1125"), true);
    MNU_SOURCE_SIZE = item(MNU_SNAP_SIZE, "MNU_SOURCE_SIZE", sourceSizeCaption(), true);
    MNU_320->setChecked(true);

    MA = menu("MA", QStringLiteral("&Help/About"));
    MNU_about = item(MA, "MNU_about", QStringLiteral("&About!"));
    MNU_READ = item(MA, "MNU_READ", QStringLiteral("Read \"PIXLO.TXT\""));
}

void MainWindow::setAutoEventWidth(bool wide) {
    m_wide = wide;
    fitToScreen();

    // The narrow window cuts the frame off, the edge of it that would still
    // show included: its controls leave the tab chain, and a focus inside it
    // goes back to the window's own controls.
    const QList<QWidget *> frameControls{AE_start, AE_CSTART,   AE_stop,     AE_CSTOP,
                                         ae_load,  ae_autoload, ae_autosave, ae_autostart};
    for (QWidget *control : frameControls)
        control->setFocusPolicy(wide ? Qt::StrongFocus : Qt::NoFocus);
    if (!wide && Frame1->isAncestorOf(focusWidget()))
        focusWidget()->clearFocus();
    Frame1->setVisible(wide);
}

// The layout is in twips at the screen's DPI. Where the window would then be
// wider than its screen (a large font or scale on a small screen, the Auto
// Event frame shown), it is laid out at the largest DPI that fits, fonts
// included, down to 96; and it is moved back onto the screen.
void MainWindow::fitToScreen() {
    const int widthTwips = m_wide ? kWideWidth : kNarrowWidth;
    const QScreen *shownOn = screen();
    const QRect available = shownOn ? shownOn->availableGeometry() : QRect();
    const QMargins frame = windowFrame();
    m_fittedFrame = frame;
    const qreal screenDpi = screenDotsPerInch();
    qreal dpi = screenDpi;
    if (available.isValid()) {
        const qreal fitting =
            qreal(available.width() - frame.left() - frame.right()) * kTwipsPerInch / widthTwips;
        dpi = qMax(qMin(screenDpi, fitting), qMin(screenDpi, kSmallestLayoutDpi));
    }
    if (dpi != m_layoutDpi) {
        m_layoutDpi = dpi;
        applyLayout();
    }

    const QSize client(px(widthTwips), px(kWindowHeight));
    centralWidget()->setFixedSize(client);
    const QSize size(client.width(), client.height() + menuBar()->sizeHint().height());
    setFixedSize(size);

    if (!isVisible() || !available.isValid())
        return;
    const QSize outer = size.grownBy(frame);
    const QPoint topLeft = frameGeometry().topLeft();
    const auto onScreen = [](int start, int length, int first, int room) {
        return qMax(first, qMin(start, first + room - length));
    };
    const QPoint moved(onScreen(topLeft.x(), outer.width(), available.left(), available.width()),
                       onScreen(topLeft.y(), outer.height(), available.top(), available.height()));
    if (moved != topLeft)
        move(moved);
}

// The window manager's frame, once the window has one.
QMargins MainWindow::windowFrame() const {
    const QRect inner = geometry(), outer = frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// The frame is known only once the window is shown, and under X a little
// later: the window is fitted again with it.
void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (windowFrame() != m_fittedFrame)
        fitToScreen();
}

void MainWindow::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    if (isVisible() && windowFrame() != m_fittedFrame)
        fitToScreen();
}

void MainWindow::applyLayout() {
    const qreal scale = m_layoutDpi / screenDotsPerInch();
    QFont windowFont = font();
    windowFont.setPointSizeF(kWindowFontPoints * scale);
    setFont(windowFont);
    QFont clockFont = AE_time->font();
    clockFont.setPointSizeF(kClockFontPoints * scale);
    AE_time->setFont(clockFont);
    for (const Place &at : qAsConst(m_places))
        at.control->setGeometry(pixelRect(at.twips));
}

RunPanel MainWindow::runPanel() {
    RunPanel panel;
    panel.run = &m_run;
    panel.display = this;
    panel.buttons = this;
    panel.STARTEVENT = STARTEVENT;
    panel.STOPEVENT = STOPEVENT;
    panel.SNAPNOW = SNAPNOW;
    panel.MNU_SETNAME = MNU_SETNAME;
    return panel;
}

QPixmap MainWindow::lampPicture(RunLamp lamp) const {
    switch (lamp) {
    case RunLamp::Yellow:
        return IY->pixmap(Qt::ReturnByValue);
    case RunLamp::Green:
        return IG->pixmap(Qt::ReturnByValue);
    case RunLamp::Red:
        break;
    }
    return IR->pixmap(Qt::ReturnByValue);
}

void MainWindow::showRunLamp(RunLamp lamp) {
    IR->setVisible(lamp == RunLamp::Red);
    IY->setVisible(lamp == RunLamp::Yellow);
    IG->setVisible(lamp == RunLamp::Green);
    setWindowIcon(m_lampIcons[int(lamp)]);
    emit runLampChanged(lampPicture(lamp));
}

void MainWindow::showSnapLamp(SnapLamp lamp) {
    SNOFF->setVisible(lamp == SnapLamp::Off);
    SNON->setVisible(lamp == SnapLamp::On);
    isnapped->setVisible(lamp == SnapLamp::Snapped);
    isave->setVisible(lamp == SnapLamp::Saving);
}

void MainWindow::showReplaceLamp(ReplaceLamp lamp) {
    snd->setVisible(lamp == ReplaceLamp::Pending);
    snd2->setVisible(lamp == ReplaceLamp::Retried);
}

void MainWindow::lockControls() {
    if (!m_controlsLocked) {
        m_focusBeforeLock = focusWidget();
        // A disabled button passes the focus on to the next control, which
        // may be a time box of the Auto Event frame: the focus rather waits on
        // no control until the unlock gives it back.
        for (QWidget *button : {STARTEVENT, STOPEVENT, SNAPNOW}) {
            if (button == m_focusBeforeLock)
                button->clearFocus();
        }
    }
    m_controlsLocked = true;
    setControlsEnabled(false);
}

void MainWindow::unlockControls() {
    setControlsEnabled(true);
    // Unless the user has put the focus somewhere meanwhile. The focus frame
    // shows where a key now goes, also after a mouse click on SNAP NOW.
    if (m_controlsLocked && !focusWidget() && m_focusBeforeLock && m_focusBeforeLock->isEnabled() &&
        m_focusBeforeLock->focusPolicy() != Qt::NoFocus) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        m_focusBeforeLock->setFocus(Qt::OtherFocusReason);
    }
    m_controlsLocked = false;
}

void MainWindow::setNamingEnabled(bool enabled) {
    m_namingEnabled = enabled;
    MNU_SETNAME->setEnabled(enabled);
}

void MainWindow::setRunButtonsEnabled(bool enabled) {
    m_runButtonsEnabled = enabled;
    STARTEVENT->setEnabled(enabled);
    STOPEVENT->setEnabled(enabled);
}

void MainWindow::setControlsEnabled(bool enabled) {
    setRunButtonsEnabled(enabled);
    SNAPNOW->setEnabled(enabled);
    const MenuBarBatch::Scope batch(*m_menuBarBatch);
    // The menus themselves, not only their titles: one the user opened just
    // before the lock stays open, greyed, and takes no click or key on its
    // items until the unlock (its title follows the menu).
    for (QMenu *menu : {MNU_file, Options, MNU_type, MNU_SNAP_SIZE})
        menu->setEnabled(enabled);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    emit closeRequested(event);
}

} // namespace pixlo
