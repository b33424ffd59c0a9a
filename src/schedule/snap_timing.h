#pragma once

namespace pixlo {

// When the latest snaps began, in seconds since midnight: the automatic run
// sets qsa as it takes a timed snap, SNAP NOW sets snapnowtime while a run's
// countdown pauses for it, and the save step corrects the countdown from both.
struct SnapTiming {
    double qsa = 0;         // whole seconds, the latest timed snap
    double snapnowtime = 0; // the latest SNAP NOW during a run; 0 when none
};

} // namespace pixlo
