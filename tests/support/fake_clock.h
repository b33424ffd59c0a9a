#pragma once

#include "text/clock.h"

namespace pixlo::test {

// A clock the test sets and advances; it wraps at midnight as the real one does.
class FakeClock : public Clock {
public:
    explicit FakeClock(double seconds = 12 * 3600.0) { set(seconds); }
    void set(double seconds);
    void setTime(int hour, int minute, double second = 0) {
        set(hour * 3600.0 + minute * 60.0 + second);
    }
    void advance(double seconds) { set(m_seconds + seconds); }
    double secondsSinceMidnight() const override { return m_seconds; }
    QTime timeOfDay() const override;

private:
    double m_seconds = 0;
};

} // namespace pixlo::test
