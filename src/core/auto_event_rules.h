#pragma once

#include "core/run_state.h"

#include <QString>

namespace pixlo {

// The Auto Event clock's rule, the same for the window's Auto Event Control
// and pixlo-cli run. A time takes part ("armed") while it is a valid
// "hh:mm".

// The latch that keeps each automatic action from repeating until the
// opposite one has happened.
enum class AutoEventLatch {
    Started, // blocks the automatic start
    Stopped, // blocks the automatic stop
};

// Whether the automatic run is to start at this tick of the clock, whose
// minute is "hh:mm": the start time is armed, no run is active, the clock
// shows the start minute and the latch does not block it.
bool autoEventStartDue(const QString &startTime, AutoEventLatch latch, RunLamp lamp,
                       const QString &minute);

// Whether the automatic run is to stop at this tick: the stop time is armed,
// the run counts down (not while a timed snap is grabbed: a later tick of the
// same minute stops it once the save has turned the lamp yellow), the clock
// shows the stop minute and the latch does not block it.
bool autoEventStopDue(const QString &stopTime, AutoEventLatch latch, RunLamp lamp,
                      const QString &minute);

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
