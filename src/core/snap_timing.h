#pragma once

#include <QtGlobal>

namespace pixlo {

// When the latest snaps began, in seconds since midnight: the automatic run
// sets qsa as it takes a timed snap, SNAP NOW sets snapnowtime while a run's
// countdown pauses for it, and the save step corrects the countdown from both.
// In the exact mode a run also keeps a timetable on the monotonic clock, in
// milliseconds: its first timed snap fixes the slots, one interval apart.
struct SnapTiming {
    double qsa = 0;         // whole seconds, the latest timed snap
    double snapnowtime = 0; // the latest SNAP NOW during a run; 0 when none

    qint64 timetableSlotMs = -1; // the slot of the latest timed snap; -1 before the first
    qint64 nextDueMs = -1;       // the slot the countdown runs to; -1 when it counts ticks

    bool onTimetable() const { return nextDueMs >= 0; }
    void leaveTimetable() { timetableSlotMs = nextDueMs = -1; }
};

} // namespace pixlo
