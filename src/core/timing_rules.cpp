#include "core/timing_rules.h"

#include "text/numeric_text.h"

#include <algorithm>

namespace pixlo {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kMinimumInterval = 1;
constexpr int kCounterDigits = 5;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int twoDigits(const QString &text, int at) {
    return (text[at].unicode() - '0') * 10 + (text[at + 1].unicode() - '0');
}

int counterOf(const QString &fileName) {
    const double n = wholePart(numericValue(fileName.right(kCounterDigits)));
    return static_cast<int>(std::clamp(n, 0.0, double(kLastCounter)));
}

} // namespace

CountdownStep countdownTick(const QString &countdown, const QString &interval) {
    const double n = numericValue(countdown);
    if (n <= 1)
        return {true, plainNumber(numericValue(interval))};
    return {false, plainNumber(wholePart(n - 1))};
}

QString exactTimingCountdown(double countdown, double qsa, double now, double interval,
                             double calval) {
    if (wholePart(qsa) > wholePart(now)) {
        // Midnight has passed since the snap began: the clock cannot say how
        // long the snap took, so the calibrated time stands in for it.
        return plainNumber(interval >= calval ? interval - calval : interval);
    }
    // The timer ticks one second after the save restarts it, and qsa is the
    // snap's start rounded down: taking off only the whole seconds elapsed
    // puts the next snap one interval after this one began, on average.
    // A countdown is never negative: after a snap long after the latest timed
    // one (or with none yet, qsa 0) the correction would show minus the time
    // of day.
    const double elapsed = wholePart(now - qsa);
    return plainNumber(std::max(0.0, wholePart(countdown - elapsed)));
}

QString snapNowCountdown(double countdown, double snapNowTime, double now) {
    if (snapNowTime > now)
        snapNowTime -= kSecondsPerDay;
    const double left = countdown - (now - snapNowTime);
    return left < 1 ? QStringLiteral("0") : plainNumber(wholePart(left));
}

CounterAdvance advanceCounter(const QString &fileName, bool counting) {
    const int before = counterOf(fileName);
    CounterAdvance advance;
    advance.counter = counting ? std::min(before + 1, kLastCounter) : before;
    advance.counterText =
        QStringLiteral("%1").arg(advance.counter, kCounterDigits, 10, QLatin1Char('0'));
    advance.stopRun = advance.counter >= kLastCounter;
    advance.exhausted = counting && before >= kLastCounter;
    return advance;
}

bool counterAtLimit(const QString &fileName) {
    return counterOf(fileName) >= kLastCounter;
}

double calibrationSeconds(double calTimersec, double now) {
    double taken = now - calTimersec;
    if (taken < 0)
        taken += kSecondsPerDay;
    return wholePart(taken);
}

QString quickSet(const QString &seti, double value, bool addMode) {
    const double base = addMode ? numericValue(seti) : 0;
    return plainNumber(value + base);
}

std::optional<QString> acceptInterval(const QString &seti, bool exactMode, const QString &calval) {
    const double minimum = exactMode ? numericValue(calval) : kMinimumInterval;
    const double value = numericValue(seti);
    if (value < minimum)
        return std::nullopt;
    return plainNumber(value);
}

bool isValidTime(const QString &text) {
    if (text.size() != 5 || text[2] != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4}) {
        if (!isAsciiDigit(text[i]))
            return false;
    }
    return twoDigits(text, 0) <= 23 && twoDigits(text, 3) <= 59;
}

int minutesOfTime(const QString &validTime) {
    if (!isValidTime(validTime))
        return -1;
    return twoDigits(validTime, 0) * 60 + twoDigits(validTime, 3);
}

bool startOnLoadWithinPeriod(int nowMinutes, int startMinutes, int stopMinutes) {
    if (startMinutes < stopMinutes)
        return startMinutes < nowMinutes && nowMinutes < stopMinutes;
    if (stopMinutes < startMinutes)
        return nowMinutes > startMinutes || nowMinutes < stopMinutes;
    return false;
}

} // namespace pixlo
