#pragma once
// TEMPORARY STUB until the timing rules branch is merged.
#include <QString>
namespace pixlo {
struct CounterAdvance { QString counterText; bool stopRun = false; };
CounterAdvance advanceCounterFrom(const QString &filen, bool counting);
bool counterExhausted(const QString &filen);
QString exactTimingCountdown(double countdown, double qsa, double now, double interval, double calval);
QString snapNowCountdown(double countdown, double snapnowtime, double now);
}
