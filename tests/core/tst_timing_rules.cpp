/*
 * Checks the timing functions of pixlo as plain calculations: rows of inputs go in, and the text,
 * number or flag that comes back is compared with the expected one, with no clock or device
 * involved. Qt Test runs a slot that has a _data partner once per row, and QFETCH reads each
 * column by name and type, so a column and its fetch must change together. The clock values are
 * seconds since midnight, or minutes for the daily period, so several rows step over midnight,
 * where the later time is the smaller number. The slots share no state and can run alone.
 */
#include "core/timing_rules.h"

#include <QtTest>

using namespace pixlo;

// Several slots bear the name of the function they test. Inside the class the slot hides that
// function, so the calls are written with pixlo:: in front; without it they would find the slot,
// which takes no arguments, and not compile.
class TimingRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The rows fix one rule: a countdown above one loses one and its fraction, while one or less,
    // or no number, snaps and reloads the interval.
    void countdownTick_data() {
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QString>("next");
        QTest::newRow("counts down") << "10"
                                     << "10" << false << "9";
        // Reaching one does not snap yet; the tick that finds one does. An interval of 10 thus
        // takes ten ticks per snap: nine from 10 down to 1, and one that snaps and reloads.
        QTest::newRow("two counts to one") << "2"
                                           << "10" << false << "1";
        // 2.5 less one is 1.5, and the fraction is cut, not rounded, so the text is 1 and not 2.
        QTest::newRow("fraction counts to its whole part") << "2.5"
                                                           << "2.5" << false << "1";
        QTest::newRow("one snaps and reloads") << "1"
                                               << "10" << true << "10";
        QTest::newRow("blank snaps") << ""
                                     << "10" << true << "10";
        QTest::newRow("negative snaps") << "-4"
                                        << "10" << true << "10";
        // The reload keeps the fraction that a counted value would lose; only the spare zero goes,
        // because the number is written out afresh.
        QTest::newRow("fractional interval reloads as it is") << "0"
                                                              << "2.50" << true << "2.5";
        QTest::newRow("interval text read by its number") << "1"
                                                          << "12abc" << true << "12";
        // The limit is tested before one is taken off: 1.5 is above one, so it counts to 0.5,
        // written as 0, and the snap falls on the following tick.
        QTest::newRow("just above one counts down to zero") << "1.5"
                                                            << "10" << false << "0";
    }
    void countdownTick() {
        QFETCH(QString, countdown);
        QFETCH(QString, interval);
        QFETCH(bool, snap);
        QFETCH(QString, next);
        const CountdownStep step = pixlo::countdownTick(countdown, interval);
        QCOMPARE(step.snap, snap);
        QCOMPARE(step.countdown, next);
    }

    // These rows take the time since qsa off the countdown, and use calval only where the clock
    // has passed midnight in between.
    void exactTimingCountdown_data() {
        QTest::addColumn<double>("countdown");
        QTest::addColumn<double>("qsa");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("calval");
        QTest::addColumn<QString>("next");
        // Only whole elapsed seconds count: 602.4 - 600 is 2.4, taken as 2, so 10 becomes 8.
        // Cutting the remainder 7.6 instead would give 7.
        QTest::newRow("snap took 2.4 s") << 10.0 << 600.0 << 602.4 << 10.0 << 4.0 << "8";
        QTest::newRow("snap within its second") << 10.0 << 600.0 << 600.9 << 10.0 << 4.0 << "10";
        // Here now is smaller than qsa, and the result comes from interval and calval, 10 - 4 = 6,
        // not from the 1.6 s that really passed, which would leave 9.
        QTest::newRow("across midnight, calval 4") << 10.0 << 86399.0 << 0.6 << 10.0 << 4.0 << "6";
        // 10 - 12 would be negative, so the full 10 is expected instead.
        QTest::newRow("across midnight, calval 12")
            << 10.0 << 86399.0 << 0.6 << 10.0 << 12.0 << "10";
        // A difference of exactly 0 stands; only a negative one is replaced.
        QTest::newRow("across midnight, calval equal")
            << 10.0 << 86399.0 << 0.6 << 10.0 << 10.0 << "0";
        // 30 whole seconds are gone from a countdown of 10; the result stops at 0 and does not
        // become -20.
        QTest::newRow("snap now long after the timed snap")
            << 10.0 << 600.0 << 630.2 << 10.0 << 4.0 << "0";
        // With qsa still 0 the whole time of day counts as elapsed, so this row too relies on the
        // stop at 0.
        QTest::newRow("no timed snap yet") << 0.0 << 0.0 << 76296.4 << 10.0 << 4.0 << "0";
    }
    void exactTimingCountdown() {
        QFETCH(double, countdown);
        QFETCH(double, qsa);
        QFETCH(double, now);
        QFETCH(double, interval);
        QFETCH(double, calval);
        QFETCH(QString, next);
        QCOMPARE(pixlo::exactTimingCountdown(countdown, qsa, now, interval, calval), next);
    }

    // Unlike exactTimingCountdown, the fraction is cut from what remains, not from the elapsed
    // time: 8 - 3.5 = 4.5 gives 4, where cutting the 3.5 first would give 5.
    void snapNowCountdown_data() {
        QTest::addColumn<double>("countdown");
        QTest::addColumn<double>("snapNowTime");
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("next");
        QTest::newRow("3.5 s taken off") << 8.0 << 100.0 << 103.5 << "4";
        QTest::newRow("ran out meanwhile") << 8.0 << 100.0 << 107.6 << "0";
        QTest::newRow("exactly one left") << 8.0 << 100.0 << 107.0 << "1";
        // The day's 86400 seconds are added when now is the smaller: 1.5 + 86400 - 86398 = 3.5, so
        // 8 leaves 4.5 and the text is 4.
        QTest::newRow("across midnight") << 8.0 << 86398.0 << 1.5 << "4";
        // The same 3.5 s taken from 3 gives -0.5, which has to come out as 0, with no minus sign.
        QTest::newRow("across midnight, ran out") << 3.0 << 86398.0 << 1.5 << "0";
    }
    void snapNowCountdown() {
        QFETCH(double, countdown);
        QFETCH(double, snapNowTime);
        QFETCH(double, now);
        QFETCH(QString, next);
        QCOMPARE(pixlo::snapNowCountdown(countdown, snapNowTime, now), next);
    }

    // The number is the five digits at the end of the file name. stopRun tells that the resulting
    // counter is at 99999, exhausted that counting on was asked for and no number was left.
    void advanceCounter_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<int>("counter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stopRun");
        QTest::addColumn<bool>("exhausted");
        QTest::newRow("next number") << "PX_00041" << true << 42 << "00042" << false << false;
        QTest::newRow("calibration keeps it")
            << "PX_00041" << false << 41 << "00041" << false << false;
        QTest::newRow("no prefix") << "00000" << true << 1 << "00001" << false << false;
        // 99999 is reached but not yet used, so the run is to stop while exhausted stays false.
        QTest::newRow("reaching the limit stops the run")
            << "PX_99998" << true << 99999 << "99999" << true << false;
        // The counter neither grows to six digits nor starts again at 00000, which would bring
        // back earlier names.
        QTest::newRow("the last number used: it stays, none left")
            << "PX_99999" << true << 99999 << "99999" << true << true;
        // Nothing was to be counted, so nothing ran out; stopRun is still true, since it depends
        // on the counter alone.
        QTest::newRow("calibration at the limit")
            << "PX_99999" << false << 99999 << "99999" << true << false;
    }
    void advanceCounter() {
        QFETCH(QString, fileName);
        QFETCH(bool, counting);
        QFETCH(int, counter);
        QFETCH(QString, text);
        QFETCH(bool, stopRun);
        QFETCH(bool, exhausted);
        const CounterAdvance advance = pixlo::advanceCounter(fileName, counting);
        QCOMPARE(advance.counter, counter);
        QCOMPARE(advance.counterText, text);
        QCOMPARE(advance.stopRun, stopRun);
        QCOMPARE(advance.exhausted, exhausted);
    }

    // This looks at the number already in the name, before any advance: 99998 still has one
    // successor.
    void counterAtLimit() {
        QVERIFY(pixlo::counterAtLimit(QStringLiteral("PX_99999")));
        QVERIFY(!pixlo::counterAtLimit(QStringLiteral("PX_99998")));
    }

    void calibrationSeconds_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("seconds");
        QTest::newRow("3.4 s") << 1000.0 << 1003.4 << 3.0;
        // 1002.9 - 1000.2 is 2.7, and the part second is cut, not rounded up to 3.
        QTest::newRow("2.7 s") << 1000.2 << 1002.9 << 2.0;
        // 1.0 + 86400 - 86398.5 is 2.5, cut to 2.
        QTest::newRow("across midnight") << 86398.5 << 1.0 << 2.0;
    }
    void calibrationSeconds() {
        QFETCH(double, start);
        QFETCH(double, now);
        QFETCH(double, seconds);
        QCOMPARE(pixlo::calibrationSeconds(start, now), seconds);
    }

    void quickSet_data() {
        QTest::addColumn<QString>("seti");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("addMode");
        QTest::addColumn<QString>("result");
        QTest::newRow("add 1 min to 10") << "10" << 60.0 << true << "70";
        QTest::newRow("add 5 sec to 70") << "70" << 5.0 << true << "75";
        QTest::newRow("replace") << "75" << 120.0 << false << "120";
        // Text without a number adds as 0, so the result is the added value alone.
        QTest::newRow("add to text without a number") << "abc" << 15.0 << true << "15";
        QTest::newRow("add to a fraction") << "2.5" << 5.0 << true << "7.5";
    }
    void quickSet() {
        QFETCH(QString, seti);
        QFETCH(double, value);
        QFETCH(bool, addMode);
        QFETCH(QString, result);
        QCOMPARE(pixlo::quickSet(seti, value, addMode), result);
    }

    // Without exact mode the least interval is 1; in exact mode calval takes its place. For
    // refused rows the interval column is only a filler and is not compared.
    void acceptInterval_data() {
        QTest::addColumn<QString>("seti");
        QTest::addColumn<bool>("exactMode");
        QTest::addColumn<QString>("calval");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("interval");
        QTest::newRow("half a second refused") << "0.5" << false << "" << false << "";
        QTest::newRow("one accepted") << "1" << false << "" << true << "1";
        QTest::newRow("empty refused") << "" << false << "" << false << "";
        QTest::newRow("trailing text") << "12abc" << false << "" << true << "12";
        QTest::newRow("trailing zeros") << "2.50" << false << "" << true << "2.5";
        QTest::newRow("exact: below the minimum") << "3" << true << "4" << false << "";
        QTest::newRow("exact: at the minimum") << "4" << true << "4" << true << "4";
        // An empty calval sets no minimum above 0, so exact mode takes the 0 that the other mode
        // would refuse.
        QTest::newRow("exact, never calibrated") << "0" << true << "" << true << "0";
        QTest::newRow("exact, calibrated 0") << "0" << true << "0" << true << "0";
    }
    void acceptInterval() {
        QFETCH(QString, seti);
        QFETCH(bool, exactMode);
        QFETCH(QString, calval);
        QFETCH(bool, accepted);
        QFETCH(QString, interval);
        const std::optional<QString> result = pixlo::acceptInterval(seti, exactMode, calval);
        QCOMPARE(result.has_value(), accepted);
        // Reading an empty optional is undefined. The comparison above leaves the slot on a
        // mismatch, so with accepted true there is a value here.
        if (accepted)
            QCOMPARE(*result, interval);
    }

    void isValidTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("midnight") << "00:00" << true;
        QTest::newRow("last minute") << "23:59" << true;
        QTest::newRow("morning") << "07:30" << true;
        QTest::newRow("one-digit hour") << "7:30" << false;
        QTest::newRow("one-digit minute") << "07:5" << false;
        QTest::newRow("leading blank") << " 07:30" << false;
        QTest::newRow("hour 24") << "24:00" << false;
        QTest::newRow("minute 60") << "12:60" << false;
        QTest::newRow("point") << "07.30" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("with seconds") << "07:30:00" << false;
        // Five characters with the colon in the middle, and both halves convert to integers, so
        // length and conversion are not enough: each place must hold a digit.
        QTest::newRow("signs") << "+7:-3" << false;
        // QChar::isDigit also accepts digits of other scripts, so the check has to be for 0 to 9
        // themselves.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٠٧:٣٠") << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("０７:３０") << false;
    }
    void isValidTime() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(pixlo::isValidTime(text), valid);
    }

    // 22 * 60 gives 1320. Text that is not a valid time gives -1, because 0 already means
    // midnight.
    void minutesOfTime() {
        QCOMPARE(pixlo::minutesOfTime(QStringLiteral("22:00")), 1320);
        QCOMPARE(pixlo::minutesOfTime(QStringLiteral("00:00")), 0);
        QCOMPARE(pixlo::minutesOfTime(QStringLiteral("7:30")), -1);
    }

    // Both ends are excluded. With start before stop, now must lie after start and before stop;
    // with start after stop, as in 22:00 (1320) to 06:00 (360), one of the two is enough: 23:30 is
    // 1410, above 1320, and 05:59 is 359, below 360.
    void startOnLoadWithinPeriod_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("within");
        QTest::newRow("overnight, late evening") << "23:30"
                                                 << "22:00"
                                                 << "06:00" << true;
        QTest::newRow("overnight, early morning") << "05:59"
                                                  << "22:00"
                                                  << "06:00" << true;
        QTest::newRow("overnight, at the stop") << "06:00"
                                                << "22:00"
                                                << "06:00" << false;
        QTest::newRow("overnight, noon") << "12:00"
                                         << "22:00"
                                         << "06:00" << false;
        QTest::newRow("overnight, at the start") << "22:00"
                                                 << "22:00"
                                                 << "06:00" << false;
        QTest::newRow("day, inside") << "12:00"
                                     << "08:00"
                                     << "17:00" << true;
        QTest::newRow("day, at the start") << "08:00"
                                           << "08:00"
                                           << "17:00" << false;
        QTest::newRow("day, at the stop") << "17:00"
                                          << "08:00"
                                          << "17:00" << false;
        // 1410 is above the start at 480 but not below the stop at 1020. The overnight rule would
        // wrongly let it in.
        QTest::newRow("day, evening") << "23:30"
                                      << "08:00"
                                      << "17:00" << false;
        // Equal times make an empty period, not a whole day.
        QTest::newRow("equal times") << "12:00"
                                     << "08:00"
                                     << "08:00" << false;
    }
    void startOnLoadWithinPeriod() {
        QFETCH(QString, now);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(bool, within);
        QCOMPARE(pixlo::startOnLoadWithinPeriod(pixlo::minutesOfTime(now),
                                                pixlo::minutesOfTime(start),
                                                pixlo::minutesOfTime(stop)),
                 within);
    }
};

// The guiless main creates only a QCoreApplication, so no display is needed. The .moc include
// below is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TimingRulesTest)
#include "tst_timing_rules.moc"
