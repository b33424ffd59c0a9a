#include "core/auto_event_rules.h"

#include "core/timing_rules.h"

namespace pixlo {

bool autoEventStartDue(const QString &startTime, bool lastWasStart, RunLamp lamp,
                       const QString &minute) {
    return isValidTime(startTime) && lamp == RunLamp::Red && minute == startTime && !lastWasStart;
}

bool autoEventStopDue(const QString &stopTime, bool lastWasStop, RunLamp lamp,
                      const QString &minute) {
    return isValidTime(stopTime) && lamp == RunLamp::Yellow && minute == stopTime && !lastWasStop;
}

} // namespace pixlo
