#pragma once

#include "core/auto_event_rules.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace pixlo {

class AutoEventSchedule;
class Clock;
class RunState;

// The Auto Event clock: it ticks once a second while a start or stop time of
// the schedule is armed, keeps the time of day of its latest tick, and at
// each tick says whether the automatic run is to start or stop by the
// schedule's rule. The latch keeps each automatic action from repeating
// until the opposite one has happened. The window shows the clock (its
// time, the latch as a colour, hidden while it stands still); pixlo-cli run
// ticks the same clock.
class AutoEventClock : public QObject {
    Q_OBJECT
public:
    AutoEventClock(const AutoEventSchedule &schedule, const RunState &run, const Clock &clock,
                   QObject *parent = nullptr);

    // A time is armed and the clock ticks.
    bool isRunning() const { return m_timer.isActive(); }
    // Until a time is armed again (the end of pixlo-cli run).
    void stop();

    AutoEventLatch latch() const { return m_latch; }
    // "hh:mm:ss" of the latest tick.
    QString timeShown() const { return m_timeShown; }

    // The last step of the window's start-up: "Start on Load" with the
    // schedule's options and times in force.
    void startOnLoadCheck();
    // pixlo-cli run's start: the run starts now, unless the start time alone
    // is armed, or both are and now lies outside their period; then it waits
    // for the start minute. True when it starts now.
    bool startRunOrAwaitStartTime();

public slots:
    void tick();

signals:
    // The automatic run is to start or stop now.
    void startDue();
    void stopDue();
    void runningChanged(bool running);
    void latchChanged(AutoEventLatch latch);
    void timeShownChanged(const QString &time);

private:
    void startTimeChanged();
    void stopTimeChanged();
    void armed(AutoEventLatch latchWhenAlone, bool otherArmed);
    void setRunning(bool running);
    void setLatch(AutoEventLatch latch);
    int minutesNow() const;

    const AutoEventSchedule &m_schedule;
    const RunState &m_run;
    const Clock &m_clock;
    QTimer m_timer; // "AE_timer"
    AutoEventLatch m_latch = AutoEventLatch::Started;
    QString m_timeShown;
};

} // namespace pixlo
