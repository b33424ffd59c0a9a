/*
 * Keeps the time of day within 0 to 86400 seconds, so set(-60) reads 23:59, while the monotonic
 * count is never wrapped.
 */
#include "fake_clock.h"

#include <cmath>

namespace pixlo::test {

void FakeClock::set(double seconds) {
    m_seconds = std::fmod(seconds, 86400.0);
    if (m_seconds < 0)
        m_seconds += 86400.0;
}

void FakeClock::advance(double seconds) {
    set(m_seconds + seconds);
    m_monotonicMs += std::llround(seconds * 1000.0);
}

QTime FakeClock::timeOfDay() const {
    return QTime(0, 0).addMSecs(static_cast<int>(m_seconds * 1000.0));
}

} // namespace pixlo::test
