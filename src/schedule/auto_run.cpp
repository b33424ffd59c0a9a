/*
 * Drives the automatic run from a timer, with the countdown kept as the text of the tonext label.
 * start() fills the label and starts the timer; each tick() either lowers the count or calls
 * takeSnap(), which stops the timer and hands over to the device. With exact timing, a run that
 * has its timetable goes by the due time on the monotonic clock instead of by counted ticks.
 * stop() undoes what start() set up, and also serves when start() refuses a run.
 */
#include "schedule/auto_run.h"

#include "app/message_presenter.h"
#include "app/run_display.h"
#include "app/snap_destination.h"
#include "app/snap_files.h"
#include "device/capture_device.h"
#include "schedule/exact_timetable.h"
#include "schedule/snap_timing.h"
#include "schedule/timing_rules.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

// The display and the device are dereferenced here, so both pointers must be set by the time the
// run is built.
AutoRun::AutoRun(const Collaborators &with)
    : m_with(with), m_panel(m_with.panel), m_display(*m_with.panel.display),
      m_device(*with.device) {
    connect(m_panel.STARTEVENT, &QPushButton::clicked, this, &AutoRun::start);
    connect(m_panel.STOPEVENT, &QPushButton::clicked, this, &AutoRun::stop);
    connect(m_panel.Timersec, &QTimer::timeout, this, &AutoRun::tick);
}

void AutoRun::start() {
    // With the counter's last number already taken every save of the run
    // would be refused: the counter limit stops the run before it begins.
    if (counterUsedUp(*m_with.naming, *m_with.files)) {
        // Before the notice, so that the panel already shows the idle state when the message
        // appears.
        stop();
        m_with.messages->notify(QStringLiteral("Pixlo"), counterUsedUpNotice(*m_with.files, true));
        return;
    }
    m_device.abort();
    m_display.setRunLamp(RunLamp::Yellow);
    m_with.timing->leaveTimetable(); // a new run, a new timetable
    m_panel.Timersec->setInterval(kTickMs);
    m_panel.Timersec->start();
    m_panel.MNU_SETNAME->setEnabled(false);
    m_panel.tonext->setText(m_panel.interval->text());
    // A count of 1 makes the very first tick take the snap, whatever the interval.
    if (m_with.noDelayOnStart->isChecked())
        m_panel.tonext->setText(QStringLiteral("1"));
    m_display.setStatus(QStringLiteral("Next Snap: ") + m_panel.tonext->text());
}

void AutoRun::stop() {
    m_display.setStatus(QStringLiteral("Idle"));
    emit pendingReplaceDropped();
    m_display.setRunLamp(RunLamp::Red);
    m_panel.Timersec->stop();
    m_panel.Timersec->setInterval(kTickMs);
    m_with.timing->leaveTimetable();
    m_panel.MNU_SETNAME->setEnabled(true);
    m_device.abort();
    m_panel.tonext->clear();
}

void AutoRun::tick() {
    const double countdown = numericValue(m_panel.tonext->text());
    const double interval = numericValue(m_panel.interval->text());
    // start() leaves the timetable, so the first snap of an exact run is still reached by counting
    // ticks.
    if (m_with.timingMode->exact && m_with.timing->onTimetable()) {
        tickOnTimetable(interval);
        return;
    }
    // A timetable tick may have left another period behind. Set just when it differs, because
    // setInterval() restarts a running timer.
    if (m_panel.Timersec->interval() != kTickMs)
        m_panel.Timersec->setInterval(kTickMs);
    // The interval cancels out, so this asks whether the count is down to 1 or less. From 5 the
    // ticks show 4, 3, 2 and 1, and the fifth takes the snap.
    if (countdown - 1 + interval <= interval) {
        takeSnap(interval);
        return;
    }
    emit countdownTicked();
    m_panel.tonext->setText(plainNumber(wholePart(countdown - 1)));
    showCountdown();
}

void AutoRun::tickOnTimetable(double interval) {
    const qint64 due = m_with.timing->nextDueMs;
    const qint64 now = m_with.clock->monotonicMsecs();
    // A slot already past gives a negative difference and is snapped at once; a tick that comes
    // early by no more than the tolerance counts as on time.
    if (due - now <= kSlotToleranceMs) {
        m_panel.Timersec->setInterval(kTickMs);
        takeSnap(interval);
        return;
    }
    emit countdownTicked();
    const TimetableCountdown left = countdownTo(due, now);
    m_panel.Timersec->setInterval(left.nextTickMs); // restarts the period from now
    m_panel.tonext->setText(plainNumber(double(left.seconds)));
    showCountdown();
}

void AutoRun::showCountdown() {
    emit countdownChanged(m_panel.tonext->text());
    m_display.setStatus(QStringLiteral("Next Snap: ") + m_panel.tonext->text());
}

void AutoRun::takeSnap(double interval) {
    m_panel.tonext->setText(plainNumber(interval));
    emit countdownChanged(m_panel.tonext->text());
    m_display.setStatus(QStringLiteral("Taking Snap"));
    m_display.lockControls();
    m_with.timing->qsa = wholePart(m_with.clock->secondsSinceMidnight());
    // The first timed snap of a run fixes the timetable; the later ones keep
    // to their slots even when a tick came late, so that nothing drifts.
    SnapTiming &timing = *m_with.timing;
    if (!m_with.timingMode->exact)
        timing.leaveTimetable();
    else
        timing.timetableSlotMs =
            timing.onTimetable() ? timing.nextDueMs : m_with.clock->monotonicMsecs();
    // Cleared after the slot has been read from it; the other way round the due time would be
    // lost.
    timing.nextDueMs = -1;
    // No tick may come while the device works, or the countdown would run on and could begin
    // another snap.
    m_panel.Timersec->stop();
    m_display.setRunLamp(RunLamp::Green);
    m_device.abort();
    m_device.prepareToSnap();
    // The name has to be in the device's properties before snap() is called.
    m_device.properties().saveFileName = m_with.files->snapFileName();
    m_device.snap();
}

} // namespace pixlo
