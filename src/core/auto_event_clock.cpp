/*
 * Ticks once a second and emits startDue and stopDue when the schedule's times come round. The
 * schedule's change signals start and stop the timer and set the latch, and tick() tests the rules
 * against the time, the run's lamp and that latch. The clock only emits: whoever hears the signals
 * starts or stops the run, and the clock sees the effect through the lamp. startOnLoadCheck() and
 * startRunOrAwaitStartTime() decide the first start outside the tick.
 */
#include "core/auto_event_clock.h"

#include "core/auto_event_schedule.h"
#include "core/run_state.h"
#include "core/timing_rules.h"
#include "text/clock.h"

namespace pixlo {

AutoEventClock::AutoEventClock(const AutoEventSchedule &schedule, const RunState &run,
                               const Clock &clock, QObject *parent)
    : QObject(parent), m_schedule(schedule), m_run(run), m_clock(clock) {
    m_timer.setObjectName(QStringLiteral("AE_timer"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &AutoEventClock::tick);
    connect(&schedule, &AutoEventSchedule::startTimeChanged, this,
            &AutoEventClock::startTimeChanged);
    connect(&schedule, &AutoEventSchedule::stopTimeChanged, this, &AutoEventClock::stopTimeChanged);
}

// A time armed alone sets the latch so that its own action comes first: a
// start time lets the start come, a stop time the stop.
void AutoEventClock::startTimeChanged() {
    if (m_schedule.isStartArmed())
        armed(AutoEventLatch::Stopped, m_schedule.isStopArmed());
    else if (!m_schedule.isStopArmed())
        setRunning(false);
}

void AutoEventClock::stopTimeChanged() {
    if (m_schedule.isStopArmed())
        armed(AutoEventLatch::Started, m_schedule.isStartArmed());
    else if (!m_schedule.isStartArmed())
        setRunning(false);
}

void AutoEventClock::armed(AutoEventLatch latchWhenAlone, bool otherArmed) {
    setRunning(true);
    // With the other time armed the latch stays. Arming 08:00 as the start sets it to Stopped, and
    // arming 17:00 as the stop afterwards leaves it there, so the start still comes first.
    if (!otherArmed)
        setLatch(latchWhenAlone);
}

void AutoEventClock::stop() {
    setRunning(false);
}

void AutoEventClock::setRunning(bool running) {
    if (running == m_timer.isActive())
        return;
    if (running)
        m_timer.start();
    else
        m_timer.stop();
    emit runningChanged(running);
}

void AutoEventClock::setLatch(AutoEventLatch latch) {
    if (latch == m_latch)
        return;
    m_latch = latch;
    emit latchChanged(latch);
}

int AutoEventClock::minutesNow() const {
    const QTime now = m_clock.timeOfDay();
    return now.hour() * 60 + now.minute();
}

void AutoEventClock::tick() {
    const QTime now = m_clock.timeOfDay();
    const QString shown = timeOfDayText(now);
    if (shown != m_timeShown) {
        m_timeShown = shown;
        emit timeShownChanged(shown);
    }
    const QString minute = hourMinuteText(now);
    // The minute matches on up to 60 ticks. After a start at 08:00:00 the latch blocks those up to
    // 08:00:59, even if the run has ended meanwhile.
    if (autoEventStartDue(m_schedule.startTime(), m_latch, m_run.lamp(), minute)) {
        emit startDue();
        setLatch(AutoEventLatch::Started);
    }
    if (autoEventStopDue(m_schedule.stopTime(), m_latch, m_run.lamp(), minute)) {
        // The lamp is read again after the signal, so a receiver has to end the run before it
        // returns. If the lamp is not red by then, the latch stays and a later tick of the same
        // minute can ask again.
        emit stopDue();
        // Only a stop that took place counts for the latch.
        if (m_run.lamp() == RunLamp::Red)
            setLatch(AutoEventLatch::Stopped);
    }
}

void AutoEventClock::startOnLoadCheck() {
    switch (startOnLoadAction(m_schedule.autoLoad(), m_schedule.startOnLoad(),
                              m_schedule.startTime(), m_schedule.stopTime(), minutesNow())) {
    case StartOnLoad::StartNow:
        emit startDue();
        // With both times loaded and armed the start counts for the latch.
        if (m_schedule.isStartArmed() && m_schedule.isStopArmed() && m_schedule.autoLoad())
            setLatch(AutoEventLatch::Started);
        break;
    case StartOnLoad::AwaitStartTime: // the clock starts the run at the start minute
    case StartOnLoad::Nothing:
        break;
    }
}

bool AutoEventClock::startRunOrAwaitStartTime() {
    const bool startSet = m_schedule.isStartArmed();
    const bool stopSet = m_schedule.isStopArmed();
    // With 08:00 to 17:00 armed, 12:00 starts now and 18:00 waits. A start time alone waits; a
    // stop time alone, or none, starts now.
    const bool startNow =
        !startSet ||
        (stopSet && startOnLoadWithinPeriod(minutesNow(), minutesOfTime(m_schedule.startTime()),
                                            minutesOfTime(m_schedule.stopTime())));
    // Set before startDue, so receivers already find the new latch. Stopped is what lets tick()
    // start the run later.
    setLatch(startNow ? AutoEventLatch::Started : AutoEventLatch::Stopped);
    if (startNow)
        emit startDue();
    return startNow;
}

} // namespace pixlo
