/*
 * Holds the start and stop times and their options, and signals each change so that a listener can
 * follow it; setting an equal value does nothing.
 */
#include "core/auto_event_schedule.h"

#include "core/timing_rules.h"

namespace pixlo {

void AutoEventSchedule::setStartTime(const QString &time) {
    if (m_start == time)
        return;
    m_startSet = true;
    m_start = time;
    emit startTimeChanged(time);
}

void AutoEventSchedule::setStopTime(const QString &time) {
    if (m_stop == time)
        return;
    m_stopSet = true;
    m_stop = time;
    emit stopTimeChanged(time);
}

bool AutoEventSchedule::isStartArmed() const {
    return isValidTime(m_start);
}

bool AutoEventSchedule::isStopArmed() const {
    return isValidTime(m_stop);
}

// The start time goes first. When neither was armed, the clock then sees a start armed alone and
// sets its latch to Stopped; the other order would leave Started, which blocks the start.
void AutoEventSchedule::loadTimes() {
    setStartTime(m_storedStart);
    setStopTime(m_storedStop);
}

void AutoEventSchedule::setAutoLoad(bool on) {
    if (m_autoLoad == on)
        return;
    m_autoLoad = on;
    emit autoLoadChanged(on);
}

void AutoEventSchedule::setStartOnLoad(bool on) {
    if (m_startOnLoad == on)
        return;
    m_startOnLoad = on;
    emit startOnLoadChanged(on);
}

void AutoEventSchedule::setPanelShown(bool shown) {
    if (m_panelShown == shown)
        return;
    m_panelShown = shown;
    emit panelShownChanged(shown);
}

} // namespace pixlo
