#pragma once

#include "core/run_state.h"

#include <QString>

namespace pixlo {

// The latch that keeps each automatic action from repeating until the
// opposite one has happened.
enum class AutoEventLatch {
    Started, // blocks the automatic start
    Stopped, // blocks the automatic stop
};

// Whether the automatic run is to start at this tick of the clock: the start
// time is armed, no run is active, the clock shows the start minute ("hh:mm")
// and the latch does not block it.
bool autoStartDue(bool startArmed, RunLamp lamp, const QString &minute, const QString &startTime,
                  AutoEventLatch latch);

// Whether the automatic run is to stop at this tick: the stop time is armed,
// the run counts down (not while a timed snap is grabbed: a later tick of the
// same minute stops it once the save has turned the lamp yellow), the clock
// shows the stop minute and the latch does not block it.
bool autoStopDue(bool stopArmed, RunLamp lamp, const QString &minute, const QString &stopTime,
                 AutoEventLatch latch);

// What the last step of start-up does.
enum class StartOnLoad {
    Nothing,
    StartNow,
    // Both times loaded and armed, and the start-up falls outside their
    // period: the clock starts the run when the start minute comes.
    AwaitStartTime,
};

// "Start on Load" with the times in force and the minute of the day of the
// start-up. With "Auto Load Times" and both times armed, the run starts only
// inside the period from start to stop; otherwise "Start on Load" alone
// starts it.
StartOnLoad startOnLoadAction(bool autoLoad, bool startOnLoad, const QString &startTime,
                              const QString &stopTime, int nowMinutes);

} // namespace pixlo
