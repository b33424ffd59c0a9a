/*
 * Decides from plain values, without keeping any state, when the automatic run starts or stops and
 * what start-up does about it.
 */
#include "core/auto_event_rules.h"

#include "core/timing_rules.h"

namespace pixlo {

bool autoEventStartDue(const QString &startTime, AutoEventLatch latch, RunLamp lamp,
                       const QString &minute) {
    // The times are compared as text, so both must be in the same "hh:mm" form.
    return isValidTime(startTime) && lamp == RunLamp::Red && minute == startTime &&
           latch != AutoEventLatch::Started;
}

bool autoEventStopDue(const QString &stopTime, AutoEventLatch latch, RunLamp lamp,
                      const QString &minute) {
    return isValidTime(stopTime) && lamp == RunLamp::Yellow && minute == stopTime &&
           latch != AutoEventLatch::Stopped;
}

StartOnLoad startOnLoadAction(bool autoLoad, bool startOnLoad, const QString &startTime,
                              const QString &stopTime, int nowMinutes) {
    if (autoLoad && startOnLoad && isValidTime(startTime) && isValidTime(stopTime)) {
        return startOnLoadWithinPeriod(nowMinutes, minutesOfTime(startTime),
                                       minutesOfTime(stopTime))
                   ? StartOnLoad::StartNow
                   : StartOnLoad::AwaitStartTime;
    }
    // Without Auto Load, or with only one time armed, startOnLoad alone decides: with just 08:00
    // armed as the start, a load at 12:00 starts at once.
    return startOnLoad ? StartOnLoad::StartNow : StartOnLoad::Nothing;
}

} // namespace pixlo
