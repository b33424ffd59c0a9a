// TEMPORARY STUB until the timing rules branch is merged.
#include "schedule/timing_rules.h"
#include "text/numeric_text.h"
#include <cmath>
namespace pixlo {
CountdownStep countdownTick(const QString &, const QString &) { return {}; }
// The counter is the last five characters of filen: "snap00041" gives "00042" when counting and
// "00041" when not. "snap99998" counts to 99999, which sets stopRun, and a further count is held
// at 99999 so that the text keeps five digits.
CounterAdvance advanceCounter(const QString &filen, bool counting) {
    double n = numericValue(filen.right(5)) + (counting ? 1 : 0);
    CounterAdvance a; a.stopRun = n >= 99999; if (n > 99999) n = 99999;
    a.counter = int(n);
    a.counterText = QString::number(qint64(n)).rightJustified(5, QLatin1Char('0'));
    return a;
}
bool counterAtLimit(const QString &filen) { return numericValue(filen.right(5)) >= 99999; }
QString exactTimingCountdown(double countdown, double qsa, double now, double interval, double calval) {
    double e = std::floor(now - qsa); double t = std::floor(countdown - (e + 1));
    // A start later than now means midnight has passed, so the difference is useless and the
    // countdown restarts: interval 30 with calval 4 gives 26.
    if (std::floor(qsa) > std::floor(now)) { t = interval; if (interval >= calval) t = interval - calval; }
    return plainNumber(t);
}
QString snapNowCountdown(double countdown, double snapnowtime, double now) {
    // Moves a snap from before midnight to the day before: 86395 becomes -5, so at 5 seconds past
    // midnight 10 seconds have gone and a countdown of 30 becomes 20.
    if (snapnowtime > now) snapnowtime -= 86400;
    double t = countdown - (now - snapnowtime);
    return t < 1 ? QStringLiteral("0") : plainNumber(std::floor(t));
}
double calibrationSeconds(double a, double b) { return std::floor(b - a); }
QString quickSet(const QString &, double, bool) { return {}; }
std::optional<QString> acceptInterval(const QString &, bool, const QString &) { return std::nullopt; }
bool isValidTime(const QString &) { return false; }
int minutesOfTime(const QString &) { return -1; }
bool startOnLoadWithinPeriod(int, int, int) { return false; }
}
