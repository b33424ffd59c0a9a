/*
 * Lets the user type or pick the interval between snaps and choose the timing mode. The typed text
 * lives in seti until okClicked() passes it through acceptInterval() into the run state, whereas
 * the radio buttons and Add Mode write to the timing mode model at once. Changes in that model
 * come back through showTimingMode(). Focus changes and window events together decide whether seti
 * is refilled from the run's interval when the user returns, with two flags carrying that decision
 * from one event to the next.
 */
#include "schedule/interval_dialog.h"

#include "core/run_state.h"
#include "core/timing_mode_model.h"
#include "core/timing_rules.h"
#include "text/numeric_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace pixlo {

namespace {

// The parent passed among the arguments owns the widget, so callers keep plain pointers and delete
// nothing.
template <typename Widget, typename... Args> Widget *named(const char *name, Args &&...args) {
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

IntervalDialog::IntervalDialog(RunState &run, TimingModeModel &timing, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_run(run),
      m_timing(timing) {
    setObjectName(QStringLiteral("inter"));
    setWindowTitle(QStringLiteral("Set Interval"));
    setModal(false);
    buildControls();
    refillFromInterval();
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { focusMoved(now); });
}

// Qt would cut the connection by itself only in QObject's destructor. By then this class's members
// are gone, and a focus change in between would still call focusMoved().
IntervalDialog::~IntervalDialog() {
    disconnect(m_focusWatch);
}

void IntervalDialog::buildControls() {
    seti = named<QLineEdit>("seti", this);
    OK = named<QPushButton>("OK", QStringLiteral("OK"), this);
    CANCEL = named<QPushButton>("CANCEL", QStringLiteral("CANCEL"), this);

    auto *quick =
        named<QGroupBox>("quickSetFrame", QStringLiteral("Quick Time Interval Set"), this);
    auto *quickGrid = new QGridLayout(quick);
    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
        double seconds;
    } quickSets[] = {
        {&qt05, "qt05", "5 sec", 5},     {&qt15, "qt15", "15 sec", 15},
        {&qt20, "qt20", "20 sec", 20},   {&qt30, "qt30", "30 sec", 30},
        {&qt45, "qt45", "45 sec", 45},   {&qt60, "qt60", "1 min", 60},
        {&qt120, "qt120", "2 min", 120}, {&qt300, "qt300", "5 min", 300},
    };
    int position = 0;
    for (const auto &quickSet : quickSets) {
        auto *button = named<QPushButton>(quickSet.name, QLatin1String(quickSet.caption), quick);
        *quickSet.button = button;
        // Four buttons to a row: position 5, the 1 min button, lands in row 1, column 1. The check
        // box below takes row 2 across all four columns.
        quickGrid->addWidget(button, position / 4, position % 4);
        // Copied for the lambda, because the table is a local that ends with this method while the
        // clicks come later.
        const double seconds = quickSet.seconds;
        connect(button, &QPushButton::clicked, this, [this, seconds] { quickSetClicked(seconds); });
        ++position;
    }
    qtadd = named<QCheckBox>("qtadd", QStringLiteral("Add Mode"), quick);
    qtadd->setChecked(true);
    quickGrid->addWidget(qtadd, 2, 0, 1, 4);

    auto *timing = named<QGroupBox>("timingFrame", QStringLiteral("Interval Timing"), this);
    auto *timingColumn = new QVBoxLayout(timing);
    snaptime1 = named<QRadioButton>("snaptime1", QStringLiteral("Snap End to Next"), timing);
    snaptime2 = named<QRadioButton>("snaptime2", QStringLiteral("Exact (Must  calibrate)"), timing);
    snaptime1->setChecked(true);
    timingColumn->addWidget(snaptime1);
    timingColumn->addWidget(snaptime2);

    Command1 = named<QPushButton>("Command1", QStringLiteral("Calibrate"), this);
    calval = named<QLabel>("calval", this);
    calval->setFrameShape(QFrame::Panel);
    calval->setFrameShadow(QFrame::Sunken);
    calval->setMinimumWidth(40);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OK);
    buttons->addWidget(CANCEL);
    auto *minimum = new QHBoxLayout;
    minimum->addWidget(Command1);
    minimum->addWidget(named<QLabel>("Label2", QStringLiteral("Minimum Interval:"), this));
    minimum->addWidget(calval);
    minimum->addStretch();

    auto *column = new QVBoxLayout(this);
    auto *intervalCaption = named<QLabel>("Label1", QStringLiteral("Interval in Seconds:"), this);
    intervalCaption->setBuddy(seti);
    column->addWidget(intervalCaption);
    column->addWidget(seti);
    column->addLayout(buttons);
    column->addWidget(quick);
    column->addWidget(timing);
    column->addLayout(minimum);
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(OK, &QPushButton::clicked, this, &IntervalDialog::okClicked);
    connect(CANCEL, &QPushButton::clicked, this, &IntervalDialog::cancelClicked);
    connect(Command1, &QPushButton::clicked, this, &IntervalDialog::calibrateClicked);

    // The model's state is shown before the widgets are connected to it, so the defaults checked
    // above cannot overwrite it.
    showTimingMode();
    // Watching snaptime2 is enough: the two radio buttons share a parent and exclude each other,
    // so choosing snaptime1 toggles snaptime2 off and calls setExact(false).
    connect(snaptime2, &QRadioButton::toggled, &m_timing, &TimingModeModel::setExact);
    connect(qtadd, &QCheckBox::toggled, &m_timing, &TimingModeModel::setAddMode);
    // The model and the widgets update each other without looping, because setChecked() emits
    // toggled only when the state really changes.
    connect(&m_timing, &TimingModeModel::exactChanged, this, &IntervalDialog::showTimingMode);
    connect(&m_timing, &TimingModeModel::addModeChanged, this, &IntervalDialog::showTimingMode);
    connect(&m_timing, &TimingModeModel::calibratedMinimumChanged, this,
            &IntervalDialog::showTimingMode);
    connect(&m_timing, &TimingModeModel::calibrated, this, &IntervalDialog::raiseToMinimum);
}

// Checking the wanted radio button unchecks the other. Unchecking the current one directly would
// have no effect in an exclusive pair.
void IntervalDialog::showTimingMode() {
    (m_timing.isExact() ? snaptime2 : snaptime1)->setChecked(true);
    qtadd->setChecked(m_timing.isAddMode());
    calval->setText(m_timing.calibratedMinimum());
}

// With a measured 5 seconds, a typed 3 is replaced by the model's minimum, while a typed 5 or 10
// stays as it is.
void IntervalDialog::raiseToMinimum(double seconds) {
    if (numericValue(seti->text()) < seconds)
        seti->setText(plainNumber(numericValue(m_timing.calibratedMinimum())));
}

void IntervalDialog::setCaltripdone(bool checked) {
    if (m_caltripdone == checked)
        return;
    m_caltripdone = checked;
    emit caltripdoneChanged();
}

// Disabled buttons do not stop Esc or a close request, so m_calibrating is kept as well for
// reject() to check.
void IntervalDialog::setCalibrationButtonsEnabled(bool enabled) {
    m_calibrating = !enabled;
    for (QPushButton *button : {Command1, OK, CANCEL})
        button->setEnabled(enabled);
}

void IntervalDialog::returnAfterCalibration() {
    if (!isVisible())
        return;
    // Already active, no activation follows that could take the mark away.
    m_returnFromCalibration = QApplication::activeWindow() != this;
    // The mark above has to be set before activateWindow(), since the activation event that reads
    // and clears it may follow at once.
    raise();
    activateWindow();
    Command1->setFocus();
}

void IntervalDialog::okClicked() {
    const std::optional<QString> accepted =
        acceptInterval(seti->text(), m_timing.isExact(), m_timing.calibratedMinimum());
    if (!accepted)
        return; // below the minimum: refused without a word, the dialog stays
    m_run.setInterval(*accepted);
    // The countdown runs by the second, so the timer's period is 1000 ms whatever the interval;
    // the interval itself goes to the run state.
    m_run.countdownTimer().setInterval(1000);
    hide();
}

// Drops the typed text, since the next Show refills seti. Changes of the timing mode or Add Mode
// are already in the model and stay.
void IntervalDialog::cancelClicked() {
    hide();
}

void IntervalDialog::quickSetClicked(double seconds) {
    seti->setText(quickSet(seti->text(), seconds, m_timing.isAddMode()));
}

// QDialog::reject() is not called, so neither rejected nor finished is emitted; the dialog is
// merely hidden.
void IntervalDialog::reject() {
    // While a calibration runs (CANCEL disabled) the dialog must stay.
    if (!m_calibrating)
        cancelClicked();
}

bool IntervalDialog::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show: // shown again from the menu: a return to the dialog
        refillFromInterval();
        break;
    case QEvent::WindowActivate:
        // After a calibration both marks can be set, as the focus passed through the main window;
        // the calibration's mark then wins and seti keeps its text. Both are cleared, so each
        // counts for one activation.
        if (m_returnFromOtherWindow && !m_returnFromCalibration)
            refillFromInterval();
        m_returnFromOtherWindow = false;
        m_returnFromCalibration = false;
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void IntervalDialog::focusMoved(QWidget *now) {
    // Focus outside the program (null) changes nothing: coming back from
    // another program is no return from another window of this one.
    if (!now || now->window() == this)
        return;
    // A message or input box is no window of its own: coming back from one
    // keeps what its handler wrote into seti.
    QWidget *window = now->window();
    // The window focused last decides: the main window sets the mark, and a message box opened
    // after it clears the mark again. Focus within this dialog returns earlier, leaving the mark
    // for WindowActivate to read.
    m_returnFromOtherWindow =
        !qobject_cast<QMessageBox *>(window) && !qobject_cast<QInputDialog *>(window);
}

void IntervalDialog::refillFromInterval() {
    seti->setText(m_run.interval());
}

} // namespace pixlo
