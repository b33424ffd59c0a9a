#include "text/clock.h"

namespace pixlo {

double SystemClock::secondsSinceMidnight() const {
    return timeOfDay().msecsSinceStartOfDay() / 1000.0;
}

QTime SystemClock::timeOfDay() const {
    return QTime::currentTime();
}

QString timeOfDayText(const QTime &time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString hourMinuteText(const QTime &time) {
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace pixlo
