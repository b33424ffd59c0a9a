#pragma once

#include "text/clock.h"

namespace pixlo::test {

// A clock the test sets and advances; it wraps at midnight as the real one
// does. Its monotonic reading moves only with advance(): set() changes the
// time of day alone, as setting the system clock would.
class FakeClock : public Clock {
public:
    explicit FakeClock(double seconds = 12 * 3600.0) { set(seconds); }
    void set(double seconds);
    void setTime(int hour, int minute, double second = 0) {
        set(hour * 3600.0 + minute * 60.0 + second);
    }
    void advance(double seconds);
    double secondsSinceMidnight() const override { return m_seconds; }
    QTime timeOfDay() const override;
    qint64 monotonicMsecs() const override { return m_monotonicMs; }
    // A fixed date (18 December 2026 unless set) at the time of day: it does
    // not turn over at midnight.
    void setDate(const QDate &date) { m_date = date; }
    QDateTime localDateTime() const override { return QDateTime(m_date, timeOfDay()); }

private:
    double m_seconds = 0;
    QDate m_date{2026, 12, 18};
    qint64 m_monotonicMs = 1000000; // far from zero, as a real reading is
};

} // namespace pixlo::test
