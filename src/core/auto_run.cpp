/*
 * Runs the cycle of countdown, snap and countdown again on the run model's timer. Each timeout
 * reaches tick(), which either shows one second less or calls takeSnap(); that stops the timer,
 * and snapEnded() starts it again while the run is active. In the exact mode the three share the
 * timing record: takeSnap() notes the slot of the snap, snapEnded() has the next due time worked
 * out from it, and later ticks count towards that time.
 */
#include "core/auto_run.h"

#include "core/exact_timetable.h"
#include "core/notices.h"
#include "core/run_display.h"
#include "core/run_naming.h"
#include "core/run_state.h"
#include "core/snap_timing.h"
#include "core/timing_rules.h"
#include "device/capture_device.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <QTimer>

namespace pixlo {

AutoRun::AutoRun(const Collaborators &with)
    : m_with(with), m_run(*with.run), m_device(*with.device) {
    connect(&m_run.countdownTimer(), &QTimer::timeout, this, &AutoRun::tick);
}

void AutoRun::start() {
    // With the counter's last number already taken every save of the run
    // would be refused: the counter limit stops the run before it begins.
    if (m_with.naming->counterUsedUp()) {
        stop();
        m_with.notices->notify(QStringLiteral("Pixlo"), m_with.naming->counterUsedUpNotice(true));
        return;
    }
    m_device.abort();
    m_run.setLamp(RunLamp::Yellow);
    m_with.timing->leaveTimetable(); // a new run, a new timetable
    QTimer &timer = m_run.countdownTimer();
    timer.setInterval(kTickMs);
    timer.start();
    m_with.display->setNamingEnabled(false);
    // With "1" on show the first tick, a second from now, takes the snap; else a whole interval
    // passes first. The function is tested before the call because calling an empty std::function
    // throws.
    m_run.setCountdown(m_with.noDelayOnStart && m_with.noDelayOnStart() ? QStringLiteral("1")
                                                                        : m_run.interval());
    m_run.setStatus(QStringLiteral("Next Snap: ") + m_run.countdown());
}

void AutoRun::stop() {
    m_run.setStatus(QStringLiteral("Idle"));
    emit pendingReplaceDropped();
    m_run.setLamp(RunLamp::Red);
    m_run.countdownTimer().stop();
    // The exact mode may have left a shorter period; setting it on a stopped timer does not start
    // it.
    m_run.countdownTimer().setInterval(kTickMs);
    m_with.timing->leaveTimetable();
    m_with.display->setNamingEnabled(true);
    m_device.abort();
    m_run.setCountdown(QString());
}

void AutoRun::tick() {
    // Before its first timed snap an exact run has no due time yet, so it counts down like an
    // ordinary one.
    if (m_with.timingMode->exact && m_with.timing->onTimetable()) {
        tickOnTimetable();
        return;
    }
    // Setting the interval of a running QTimer restarts its period, so it is done only when an
    // exact tick left another one, as when the mode is switched off during a run.
    if (m_run.countdownTimer().interval() != kTickMs)
        m_run.countdownTimer().setInterval(kTickMs);
    const CountdownStep step = countdownTick(m_run.countdown(), m_run.interval());
    if (step.snap) {
        takeSnap();
        return;
    }
    emit countdownTicked();
    showCountdown(step.countdown);
}

void AutoRun::tickOnTimetable() {
    const qint64 due = m_with.timing->nextDueMs;
    const qint64 now = m_with.clock->monotonicMsecs();
    // With the slot due at 60000, a tick at 59985 has 15 ms left and snaps at once. A late tick
    // gives a negative difference and snaps too.
    if (due - now <= kSlotToleranceMs) {
        m_run.countdownTimer().setInterval(kTickMs);
        takeSnap();
        return;
    }
    emit countdownTicked();
    const TimetableCountdown left = countdownTo(due, now);
    m_run.countdownTimer().setInterval(left.nextTickMs); // restarts the period from now
    showCountdown(plainNumber(double(left.seconds)));
}

void AutoRun::showCountdown(const QString &countdown) {
    m_run.setCountdown(countdown);
    m_run.setStatus(QStringLiteral("Next Snap: ") + countdown);
}

void AutoRun::snapEnded(bool saveStepRan) {
    if (m_run.isRunActive())
        m_run.setLamp(RunLamp::Yellow);
    if (saveStepRan && m_with.timingMode->exact) {
        // Without a save step this is skipped, and the countdown stays at the interval takeSnap()
        // put there. The period has to be set before the timer starts below, or the first tick
        // would miss the timetable.
        const ExactCountdown next = exactCountdownAfterSave(
            *m_with.timing, m_run.isRunActive(), m_run.countdownValue(), m_run.intervalValue(),
            numericValue(m_with.timingMode->calibratedMinimum), *m_with.clock);
        m_run.setCountdown(next.countdown);
        m_run.countdownTimer().setInterval(next.firstTickMs); // lined up with the timetable
    }
    if (m_run.isRunActive())
        m_run.countdownTimer().start();
    m_run.endSnap();
}

void AutoRun::applySnapNowDelay() {
    SnapTiming &timing = *m_with.timing;
    if (timing.snapnowtime == 0 || !m_run.isRunActive())
        return;
    // Slots are fixed moments that a pause does not move, so on the timetable nothing is taken
    // off. The pause is cleared either way, so that it cannot count twice.
    if (!(m_with.timingMode->exact && timing.onTimetable()))
        m_run.setCountdown(snapNowCountdown(m_run.countdownValue(), timing.snapnowtime,
                                            m_with.clock->secondsSinceMidnight()));
    timing.snapnowtime = 0;
}

void AutoRun::takeSnap() {
    // The countdown shows the interval again while the snap is under way.
    m_run.setCountdown(plainNumber(m_run.intervalValue()));
    m_run.setStatus(QStringLiteral("Taking Snap"));
    m_run.beginSnap();
    m_with.display->lockControls();
    // The second of the day at which the snap began; the exact mode corrects from it when there is
    // no slot to go by.
    m_with.timing->qsa = wholePart(m_with.clock->secondsSinceMidnight());
    // The first timed snap of a run fixes the timetable; the later ones keep
    // to their slots even when a tick came late, so that nothing drifts.
    SnapTiming &timing = *m_with.timing;
    if (!m_with.timingMode->exact)
        timing.leaveTimetable();
    else
        timing.timetableSlotMs =
            timing.onTimetable() ? timing.nextDueMs : m_with.clock->monotonicMsecs();
    timing.nextDueMs = -1;
    // No tick may come while the snap is under way, however long it takes.
    m_run.countdownTimer().stop();
    m_run.setLamp(RunLamp::Green);
    m_device.abort();
    m_device.prepareToSnap();
    m_device.snap(m_with.saveRequest());
}

} // namespace pixlo
