#pragma once

#include <QString>
#include <QtGlobal>

namespace pixlo {

class Clock;
struct SnapTiming;

// The exact timing mode keeps each timed snap of a run on a timetable: the
// first timed snap's start + k x interval, on the monotonic clock. The
// countdown still shows whole seconds, and Timersec's ticks are lined up with
// the timetable so that its last tick falls on the slot itself. Whole-second
// corrections from the time of day cannot do that: they lose or gain up to a
// second at each snap.

// The countdown's ordinary period.
constexpr int kTickMs = 1000;
// A tick this close before its slot takes the snap rather than one more tick.
constexpr qint64 kSlotToleranceMs = 20;

// The slot after slotMs (slotMs + k x intervalMs, k >= 1) that nowMs has not
// passed: a snap that overran its interval is followed at the next whole
// multiple. intervalMs is above 0.
qint64 nextSlot(qint64 slotMs, qint64 intervalMs, qint64 nowMs);

struct TimetableCountdown {
    qint64 seconds = 0; // whole seconds left, rounded up: what the countdown shows
    int nextTickMs = 0; // until the tick that shows one second less (or snaps)
};
TimetableCountdown countdownTo(qint64 dueMs, qint64 nowMs);

// The interval in milliseconds; 0 or less for an interval that gives no timetable.
qint64 intervalMsecs(double seconds);

struct ExactCountdown {
    QString countdown;         // the new countdown text
    int firstTickMs = kTickMs; // Timersec's period until its next tick
};

// The countdown after a save in the exact mode. While a run that has taken a
// timed snap goes on, it runs to the next slot of the timetable (kept in
// timing). Otherwise (a SNAP NOW or a calibration while idle, a run before its
// first timed snap) it is the whole-second correction from qsa, never below 0,
// which stays on show until START replaces it.
ExactCountdown exactCountdownAfterSave(SnapTiming &timing, bool runActive, double countdown,
                                       double interval, double calval, const Clock &clock);

} // namespace pixlo
