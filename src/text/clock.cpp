#include "text/clock.h"

#include <chrono>

namespace pixlo {

double SystemClock::secondsSinceMidnight() const {
    return timeOfDay().msecsSinceStartOfDay() / 1000.0;
}

QTime SystemClock::timeOfDay() const {
    return QTime::currentTime();
}

// One reading, so that the date and the time cannot straddle midnight.
QDateTime SystemClock::localDateTime() const {
    return QDateTime::currentDateTime();
}

// The steady clock is the one the timers of the event loop run on.
qint64 SystemClock::monotonicMsecs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString timeOfDayText(const QTime &time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString hourMinuteText(const QTime &time) {
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace pixlo
