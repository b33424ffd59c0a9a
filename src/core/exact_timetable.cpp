/*
 * Works out when the next timed snap is due and how the countdown gets there in whole seconds.
 * exactCountdownAfterSave() joins the helpers: interval to milliseconds, next slot, then seconds
 * and first tick.
 */
#include "core/exact_timetable.h"

#include "core/snap_timing.h"
#include "core/timing_rules.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <algorithm>
#include <cmath>

namespace pixlo {

qint64 nextSlot(qint64 slotMs, qint64 intervalMs, qint64 nowMs) {
    // Rounds up: from slot 0 with an interval of 5000, a time of 12000 gives 3 and so 15000, while
    // exactly 10000 gives 10000 itself. At least one interval is always added.
    const qint64 slotsOn = (nowMs - slotMs + intervalMs - 1) / intervalMs;
    return slotMs + std::max<qint64>(1, slotsOn) * intervalMs;
}

TimetableCountdown countdownTo(qint64 dueMs, qint64 nowMs) {
    const qint64 left = dueMs - nowMs;
    if (left <= 0)
        return {0, 0};
    // With 2500 ms left this shows 3 and ticks after 500 ms, leaving whole seconds from then on.
    const qint64 seconds = (left + kTickMs - 1) / kTickMs;
    return {seconds, int(left - (seconds - 1) * kTickMs)};
}

qint64 intervalMsecs(double seconds) {
    // Past a year the interval gives no timetable worth keeping (and no
    // overflow either).
    if (!(seconds > 0) || seconds > 366.0 * 86400)
        return 0;
    return std::llround(seconds * 1000.0);
}

ExactCountdown exactCountdownAfterSave(SnapTiming &timing, bool runActive, double countdown,
                                       double interval, double calval, const Clock &clock) {
    const qint64 intervalMs = intervalMsecs(interval);
    if (runActive && timing.timetableSlotMs >= 0 && intervalMs > 0) {
        const qint64 now = clock.monotonicMsecs();
        timing.nextDueMs = nextSlot(timing.timetableSlotMs, intervalMs, now);
        const TimetableCountdown left = countdownTo(timing.nextDueMs, now);
        return {plainNumber(double(left.seconds)), left.nextTickMs};
    }
    // With no slot to run to, the due time is cleared.
    timing.nextDueMs = -1;
    return {
        exactTimingCountdown(countdown, timing.qsa, clock.secondsSinceMidnight(), interval, calval),
        kTickMs};
}

} // namespace pixlo
