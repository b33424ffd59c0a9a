#pragma once

#include "core/run_state.h"

#include <QString>

namespace pixlo {

// One tick of the Auto Event clock at the minute "HH:MM". A time that is not
// a valid "HH:MM" is not armed. Which event came last (the latch) keeps each
// from firing twice in its minute: a start is due only when the last was not
// a start, a stop only when the last was not a stop.

// The start is due at its minute while no run is active.
bool autoEventStartDue(const QString &startTime, bool lastWasStart, RunLamp lamp,
                       const QString &minute);
// The stop is due at its minute while a run counts down; not while its timed
// snap is grabbed (green): a later tick of the same minute stops the run
// once the save has turned the lamp yellow.
bool autoEventStopDue(const QString &stopTime, bool lastWasStop, RunLamp lamp,
                      const QString &minute);

} // namespace pixlo
