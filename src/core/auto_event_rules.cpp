#include "core/auto_event_rules.h"

#include "schedule/timing_rules.h"

namespace pixlo {

bool autoStartDue(bool startArmed, RunLamp lamp, const QString &minute, const QString &startTime,
                  AutoEventLatch latch) {
    return startArmed && lamp == RunLamp::Red && minute == startTime &&
           latch != AutoEventLatch::Started;
}

bool autoStopDue(bool stopArmed, RunLamp lamp, const QString &minute, const QString &stopTime,
                 AutoEventLatch latch) {
    return stopArmed && lamp == RunLamp::Yellow && minute == stopTime &&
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
    return startOnLoad ? StartOnLoad::StartNow : StartOnLoad::Nothing;
}

} // namespace pixlo
