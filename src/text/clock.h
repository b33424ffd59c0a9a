#pragma once

#include <QDateTime>
#include <QTime>
#include <QtGlobal>

namespace pixlo {

// The one source of the time of day. The program reads local time; tests use
// a fake they can set and advance.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight with fractions; back to 0 at midnight.
    virtual double secondsSinceMidnight() const = 0;
    virtual QTime timeOfDay() const = 0;
    // The local date and time (the picture stamp, names made from the date
    // and time): today's date at timeOfDay() unless a clock knows better.
    virtual QDateTime localDateTime() const { return QDateTime(QDate::currentDate(), timeOfDay()); }
    // Milliseconds on a clock that only moves forward, whatever happens to
    // the time of day (midnight, a clock set by hand): what timetables count on.
    virtual qint64 monotonicMsecs() const = 0;
};

class SystemClock : public Clock {
public:
    double secondsSinceMidnight() const override;
    QTime timeOfDay() const override;
    QDateTime localDateTime() const override;
    qint64 monotonicMsecs() const override;
};

// "hh:mm:ss" in 24-hour form, as the clock display and "Last Snap:" show it.
QString timeOfDayText(const QTime &time);

// "hh:mm", the form of the auto-event times.
QString hourMinuteText(const QTime &time);

} // namespace pixlo
