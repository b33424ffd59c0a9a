#pragma once

#include "core/timing_mode.h"

#include <QString>

#include <optional>

namespace pixlo {

// The arithmetic of the automatic run, the SNAP NOW delay, the counter, the
// interval dialog and the auto events. Texts are read with numericValue and
// written with plainNumber; times are seconds since midnight.

// ---- countdown -------------------------------------------------------------

struct CountdownStep {
    bool snap = false; // the countdown has run out: take the snap now
    QString countdown; // the new countdown text
};

// One tick of the countdown. It snaps when the countdown shows 1 or less (a
// blank countdown counts as 0) and then reloads the interval; otherwise it
// counts down to the whole part of N - 1 ("2.5" gives "1").
CountdownStep countdownTick(const QString &countdown, const QString &interval);

// The exact-timing correction after a save: the countdown loses the whole
// seconds since the snap began (qsa), so that snaps start one interval apart
// on average, and never below 0. When midnight has passed since then, it
// restarts from the interval less the calibrated minimum, or from the
// interval when that is below the minimum.
QString exactTimingCountdown(double countdown, double qsa, double now, double interval,
                             double calval);

// The SNAP NOW delay: the time from the press (snapNowTime) to now comes off
// the countdown; "0" when less than one second is left. A press time later
// than now means midnight came in between.
QString snapNowCountdown(double countdown, double snapNowTime, double now);

// ---- counter ---------------------------------------------------------------

constexpr int kLastCounter = 99999;

struct CounterAdvance {
    int counter = 0;        // the next counter, never above kLastCounter
    QString counterText;    // counter with at least five digits ("00042")
    bool stopRun = false;   // the counter has reached its limit: the run ends
    bool exhausted = false; // this snap used the last number; none is left
};

// The counter after a snap saved under fileName (prefix and five digits).
// A calibration snap (counting false) leaves the number as it is. The number
// stops at 99999 instead of growing to 100000, which the five-character
// counter box would cut to 10000 and so send later snaps onto earlier
// pictures.
CounterAdvance advanceCounter(const QString &fileName, bool counting);

// Whether fileName holds the last counter. Once a picture has been saved
// under that name there is no free number left: the save step must then not
// save over the existing file but report that the counter is exhausted.
bool counterAtLimit(const QString &fileName);

// ---- calibration -----------------------------------------------------------

// Whole seconds a calibration took. One that ran across midnight (now below
// the start) gets the day added back instead of coming out negative.
double calibrationSeconds(double calTimersec, double now);

// ---- interval dialog -------------------------------------------------------

// A quick-set button: its value, added to the number in seti in add mode.
QString quickSet(const QString &seti, double value, bool addMode);

// OK: the interval text to show, or nothing when seti is below the minimum
// (1 second, or the calibrated minimum in the exact mode).
std::optional<QString> acceptInterval(const QString &seti, bool exactMode, const QString &calval);

// ---- auto events -----------------------------------------------------------

// "hh:mm" with hours 00-23 and minutes 00-59, exactly five characters.
bool isValidTime(const QString &text);

// Minutes since midnight of a valid "hh:mm" time; -1 for any other text.
int minutesOfTime(const QString &validTime);

// Whether a start-up at nowMinutes falls strictly inside the period from
// start to stop, which may span midnight. Equal times give no period.
bool startOnLoadWithinPeriod(int nowMinutes, int startMinutes, int stopMinutes);

} // namespace pixlo
