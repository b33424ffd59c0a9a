#include "schedule/auto_events.h"

#include "windows/spoken_names.h"
#include "core/auto_event_rules.h"
#include "core/auto_event_schedule.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/timing_rules.h"
#include "text/clock.h"
#include "windows/artwork.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

namespace {

const QColor kStartedColour(0xFF, 0xFF, 0x00);
const QColor kStoppedColour(0xC0, 0x00, 0x00);

int minutesOfDay(const QTime &time) {
    return time.hour() * 60 + time.minute();
}

// The check box shows the option and edits it; toggled also follows a value
// the settings reader sets.
template <typename Model>
void showAndEdit(QCheckBox *box, Model &model, bool (Model::*value)() const,
                 void (Model::*set)(bool), void (Model::*changed)(bool)) {
    box->setChecked((model.*value)());
    QObject::connect(&model, changed, box, &QCheckBox::setChecked);
    QObject::connect(box, &QCheckBox::toggled, &model, set);
}

} // namespace

AutoEvents::AutoEvents(const Controls &controls, AutoEventSchedule &schedule, RunOptions &options,
                       const RunState &run, const Clock &clock)
    : m_ui(controls), m_schedule(schedule), m_options(options), m_run(run), m_clock(clock),
      m_armedPicture(artwork(Artwork::Armed)), m_unarmedPicture(artwork(Artwork::Unarmed)) {
    m_ui.ae_istart->setPixmap(m_unarmedPicture);
    m_ui.ae_istop->setPixmap(m_unarmedPicture);
    setLatch(Latch::Started);

    // The boxes edit the times in force (typing, CLEAR) and show them (LOAD
    // TIMES, the settings). textChanged, not textEdited: a time written by
    // LOAD TIMES or CLEAR is armed or disarmed just as a typed one.
    m_ui.AE_start->setText(m_schedule.startTime());
    m_ui.AE_stop->setText(m_schedule.stopTime());
    connect(m_ui.AE_start, &QLineEdit::textChanged, &m_schedule, &AutoEventSchedule::setStartTime);
    connect(m_ui.AE_stop, &QLineEdit::textChanged, &m_schedule, &AutoEventSchedule::setStopTime);
    connect(&m_schedule, &AutoEventSchedule::startTimeChanged, this, [this](const QString &time) {
        if (m_ui.AE_start->text() != time) // the typing's cursor stays
            m_ui.AE_start->setText(time);
        startTimeChanged();
    });
    connect(&m_schedule, &AutoEventSchedule::stopTimeChanged, this, [this](const QString &time) {
        if (m_ui.AE_stop->text() != time) // the typing's cursor stays
            m_ui.AE_stop->setText(time);
        stopTimeChanged();
    });
    connect(m_ui.AE_CSTART, &QPushButton::clicked, m_ui.AE_start, &QLineEdit::clear);
    connect(m_ui.AE_CSTOP, &QPushButton::clicked, m_ui.AE_stop, &QLineEdit::clear);
    connect(m_ui.ae_load, &QPushButton::clicked, this, &AutoEvents::loadTimes);

    showAndEdit(m_ui.ae_autoload, m_schedule, &AutoEventSchedule::autoLoad,
                &AutoEventSchedule::setAutoLoad, &AutoEventSchedule::autoLoadChanged);
    showAndEdit(m_ui.ae_autosave, m_options, &RunOptions::autoSave, &RunOptions::setAutoSave,
                &RunOptions::autoSaveChanged);
    showAndEdit(m_ui.ae_autostart, m_schedule, &AutoEventSchedule::startOnLoad,
                &AutoEventSchedule::setStartOnLoad, &AutoEventSchedule::startOnLoadChanged);
    connect(&m_schedule, &AutoEventSchedule::autoLoadChanged, this, &AutoEvents::applyMenuRule);
    connect(&m_schedule, &AutoEventSchedule::startOnLoadChanged, this, &AutoEvents::applyMenuRule);
    connect(&m_options, &RunOptions::autoSaveChanged, this, &AutoEvents::applyMenuRule);

    // The menu item's check mark shows whether the frame is shown.
    m_ui.AE->setChecked(m_schedule.isPanelShown());
    connect(&m_schedule, &AutoEventSchedule::panelShownChanged, m_ui.AE, &QAction::setChecked);
    connect(m_ui.AE, &QAction::toggled, &m_schedule, &AutoEventSchedule::setPanelShown);

    connect(m_ui.AE_timer, &QTimer::timeout, this, &AutoEvents::tick);
    connect(m_ui.AE, &QAction::triggered, this, &AutoEvents::menuTriggered);
}

void AutoEvents::menuTriggered(bool checked) {
    emit panelShown(checked);
}

void AutoEvents::loadTimes() {
    m_schedule.loadTimes();
}

void AutoEvents::startTimeChanged() {
    if (!m_schedule.isStartArmed()) {
        setStartArmed(false);
        if (!m_stopArmed)
            disarmedOne();
        return;
    }
    setStartArmed(true);
    if (!m_ui.AE_timer->isActive())
        m_ui.AE_timer->start();
    if (!m_stopArmed)
        setLatch(Latch::Stopped);
    m_ui.AE_time->show();
}

void AutoEvents::stopTimeChanged() {
    if (!m_schedule.isStopArmed()) {
        setStopArmed(false);
        if (!m_startArmed)
            disarmedOne();
        return;
    }
    setStopArmed(true);
    if (!m_ui.AE_timer->isActive())
        m_ui.AE_timer->start();
    if (!m_startArmed)
        setLatch(Latch::Started);
    m_ui.AE_time->show();
}

void AutoEvents::disarmedOne() {
    m_ui.AE_timer->stop();
    m_ui.AE_time->hide();
}

void AutoEvents::setStartArmed(bool armed) {
    m_ui.ae_istart->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istart->setAccessibleName(armedTimeName(QStringLiteral("Start time"), armed));
    if (m_startArmed == armed)
        return;
    m_startArmed = armed;
    applyMenuRule();
}

void AutoEvents::setStopArmed(bool armed) {
    m_ui.ae_istop->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istop->setAccessibleName(armedTimeName(QStringLiteral("Stop time"), armed));
    if (m_stopArmed == armed)
        return;
    m_stopArmed = armed;
    applyMenuRule();
}

void AutoEvents::applyMenuRule() {
    const bool anySet = m_schedule.autoLoad() || m_options.autoSave() || m_schedule.startOnLoad() ||
                        m_startArmed || m_stopArmed;
    if (anySet) {
        // While an option is set or a time is armed the frame cannot be hidden.
        m_ui.AE->setEnabled(false);
        m_schedule.setPanelShown(true);
    } else {
        m_ui.AE->setEnabled(true);
    }
}

void AutoEvents::setLatch(Latch latch) {
    m_latch = latch;
    QPalette palette = m_ui.AE_time->palette();
    palette.setColor(QPalette::WindowText,
                     latch == Latch::Started ? kStartedColour : kStoppedColour);
    m_ui.AE_time->setPalette(palette);
}

void AutoEvents::tick() {
    const QTime now = m_clock.timeOfDay();
    m_ui.AE_time->setText(timeOfDayText(now));
    const QString minute = hourMinuteText(now);

    if (autoEventStartDue(m_schedule.startTime(), m_latch, m_run.lamp(), minute)) {
        emit startDue();
        setLatch(Latch::Started);
    }
    if (autoEventStopDue(m_schedule.stopTime(), m_latch, m_run.lamp(), minute)) {
        emit stopDue();
        if (m_run.lamp() == RunLamp::Red)
            setLatch(Latch::Stopped);
    }
}

void AutoEvents::startOnLoadCheck() {
    switch (startOnLoadAction(m_schedule.autoLoad(), m_schedule.startOnLoad(),
                              m_schedule.startTime(), m_schedule.stopTime(),
                              minutesOfDay(m_clock.timeOfDay()))) {
    case StartOnLoad::StartNow:
        emit startDue();
        // With both times armed the start counts for the latch.
        if (m_startArmed && m_stopArmed && m_schedule.autoLoad())
            setLatch(Latch::Started);
        break;
    case StartOnLoad::AwaitStartTime: // the clock starts the run at the start minute
    case StartOnLoad::Nothing:
        break;
    }
}

} // namespace pixlo
