#include "core/auto_event_clock.h"
#include "core/auto_event_schedule.h"
#include "core/run_state.h"
#include "core/timing_rules.h"
#include "fake_clock.h"

#include <QtTest>

Q_DECLARE_METATYPE(pixlo::AutoEventLatch)

using namespace pixlo;

namespace {

// The clock with its schedule, the run's state and a fake time of day; the
// run follows the clock as the automatic run does (a start turns the lamp
// yellow, a stop red).
struct ClockFixture {
    AutoEventSchedule schedule;
    RunState run;
    test::FakeClock time;
    AutoEventClock clock{schedule, run, time};
    QSignalSpy starts{&clock, &AutoEventClock::startDue};
    QSignalSpy stops{&clock, &AutoEventClock::stopDue};
    ClockFixture() {
        QObject::connect(&clock, &AutoEventClock::startDue, &run,
                         [this] { run.setLamp(RunLamp::Yellow); });
        QObject::connect(&clock, &AutoEventClock::stopDue, &run,
                         [this] { run.setLamp(RunLamp::Red); });
    }
    // "start=08:00", "stop=": the times in force as typed, in this order.
    void enter(const QStringList &steps) {
        for (const QString &step : steps) {
            const QString time = step.section(QLatin1Char('='), 1);
            if (step.startsWith(QLatin1String("start")))
                schedule.setStartTime(time);
            else
                schedule.setStopTime(time);
        }
    }
    void tickAt(int hour, int minute, int second = 0) {
        time.setTime(hour, minute, second);
        clock.tick();
    }
};

} // namespace

// The clock as a model alone: no window.
class AutoEventClockTest : public QObject {
    Q_OBJECT
private slots:
    // The clock ticks while a time is armed; a time armed alone sets the
    // latch so that its own action may come first, and the second time
    // armed leaves the latch as the first set it.
    void armedTimesRunTheClockAndSetTheLatch_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("running");
        QTest::addColumn<AutoEventLatch>("latch");
        const auto started = AutoEventLatch::Started;
        const auto stopped = AutoEventLatch::Stopped;
        QTest::newRow("nothing armed") << QStringList{} << false << started;
        QTest::newRow("start only") << QStringList{"start=08:00"} << true << stopped;
        QTest::newRow("stop only") << QStringList{"stop=17:00"} << true << started;
        QTest::newRow("start, then stop")
            << QStringList{"start=08:00", "stop=17:00"} << true << stopped;
        QTest::newRow("stop, then start")
            << QStringList{"stop=17:00", "start=08:00"} << true << started;
        QTest::newRow("typed to the fifth key")
            << QStringList{"start=0", "start=08:", "start=08:3"} << false << started;
        QTest::newRow("not a time") << QStringList{"start=8:00", "stop=24:00"} << false << started;
        QTest::newRow("start cleared, stop armed")
            << QStringList{"start=08:00", "stop=17:00", "start="} << true << stopped;
        QTest::newRow("both cleared")
            << QStringList{"start=08:00", "stop=17:00", "start=", "stop="} << false << stopped;
    }
    void armedTimesRunTheClockAndSetTheLatch() {
        QFETCH(QStringList, steps);
        QFETCH(bool, running);
        QFETCH(AutoEventLatch, latch);
        ClockFixture f;
        QSignalSpy runningChanges(&f.clock, &AutoEventClock::runningChanged);
        f.enter(steps);
        QCOMPARE(f.clock.isRunning(), running);
        QCOMPARE(f.clock.latch(), latch);
        if (!runningChanges.isEmpty())
            QCOMPARE(runningChanges.last().at(0).toBool(), running);
        QVERIFY(f.starts.isEmpty() && f.stops.isEmpty());
    }

    // A day of ticks: each action comes once in its minute, the stop waits
    // while the timed snap is grabbed, and a run started or stopped by hand
    // is not undone in the same minute.
    void ticksStartAndStopTheRunOnceEach() {
        ClockFixture f;
        QSignalSpy shown(&f.clock, &AutoEventClock::timeShownChanged);
        f.enter({"start=08:00", "stop=17:00"});
        f.tickAt(7, 59, 59);
        QCOMPARE(f.clock.timeShown(), QStringLiteral("07:59:59"));
        QCOMPARE(shown.count(), 1);
        QCOMPARE(f.starts.count(), 0);

        f.tickAt(8, 0, 0);
        QCOMPARE(f.starts.count(), 1);
        QCOMPARE(f.clock.latch(), AutoEventLatch::Started);
        f.run.setLamp(RunLamp::Red); // STOP by hand
        f.tickAt(8, 0, 30);
        QCOMPARE(f.starts.count(), 1);

        f.run.setLamp(RunLamp::Green); // a timed snap is grabbed
        f.tickAt(17, 0, 0);
        QCOMPARE(f.stops.count(), 0);
        f.run.setLamp(RunLamp::Yellow);
        f.tickAt(17, 0, 5);
        QCOMPARE(f.stops.count(), 1);
        QCOMPARE(f.clock.latch(), AutoEventLatch::Stopped);
        f.run.setLamp(RunLamp::Yellow); // START by hand
        f.tickAt(17, 0, 30);
        QCOMPARE(f.stops.count(), 1);

        // The next day, after a stop, the start comes again.
        f.run.setLamp(RunLamp::Red);
        f.tickAt(8, 0, 1);
        QCOMPARE(f.starts.count(), 2);
    }

    // A stop that did not take place (the run stayed yellow) leaves the
    // latch, so a later tick of the minute tries again.
    void aStopThatDoesNotTakePlaceIsTriedAgain() {
        ClockFixture f;
        f.enter({"stop=17:00"});
        QObject::disconnect(&f.clock, &AutoEventClock::stopDue, &f.run, nullptr);
        f.run.setLamp(RunLamp::Yellow);
        f.tickAt(17, 0, 0);
        QCOMPARE(f.clock.latch(), AutoEventLatch::Started);
        f.tickAt(17, 0, 1);
        QCOMPARE(f.stops.count(), 2);
    }

    // The window's start-up: Start on Load by its rule; with both times
    // loaded the start counts for the latch.
    void startOnLoadCheck_data() {
        QTest::addColumn<bool>("autoLoad");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<AutoEventLatch>("latch");
        const auto started = AutoEventLatch::Started;
        const auto stopped = AutoEventLatch::Stopped;
        const QStringList night{"start=22:00", "stop=06:00"};
        QTest::newRow("inside the period") << true << night << "23:30" << true << started;
        QTest::newRow("outside the period") << true << night << "12:00" << false << stopped;
        QTest::newRow("no times") << true << QStringList{} << "12:00" << true << started;
        QTest::newRow("start time alone")
            << true << QStringList{"start=22:00"} << "12:00" << true << stopped;
        QTest::newRow("times typed, not loaded") << false << night << "12:00" << true << stopped;
    }
    void startOnLoadCheck() {
        QFETCH(bool, autoLoad);
        QFETCH(QStringList, steps);
        QFETCH(QString, now);
        QFETCH(bool, starts);
        QFETCH(AutoEventLatch, latch);
        ClockFixture f;
        f.schedule.setAutoLoad(autoLoad);
        f.schedule.setStartOnLoad(true);
        f.enter(steps);
        f.time.set(minutesOfTime(now) * 60.0);
        f.clock.startOnLoadCheck();
        QCOMPARE(f.starts.count(), starts ? 1 : 0);
        QCOMPARE(f.clock.latch(), latch);
    }

    // pixlo-cli run: it starts at once unless a start time is to come first.
    void runStartsNowOrAwaitsTheStartTime_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("now");
        QTest::addColumn<bool>("startsNow");
        QTest::newRow("no times") << QStringList{} << "12:00" << true;
        QTest::newRow("stop time alone") << QStringList{"stop=17:00"} << "12:00" << true;
        QTest::newRow("start time alone") << QStringList{"start=08:00"} << "12:00" << false;
        QTest::newRow("inside the period")
            << QStringList{"start=08:00", "stop=17:00"} << "12:00" << true;
        QTest::newRow("outside the period")
            << QStringList{"start=08:00", "stop=17:00"} << "18:00" << false;
        QTest::newRow("inside, across midnight")
            << QStringList{"start=22:00", "stop=06:00"} << "01:00" << true;
    }
    void runStartsNowOrAwaitsTheStartTime() {
        QFETCH(QStringList, steps);
        QFETCH(QString, now);
        QFETCH(bool, startsNow);
        ClockFixture f;
        f.enter(steps);
        f.time.set(minutesOfTime(now) * 60.0);
        QCOMPARE(f.clock.startRunOrAwaitStartTime(), startsNow);
        QCOMPARE(f.starts.count(), startsNow ? 1 : 0);
        QCOMPARE(f.clock.latch(), startsNow ? AutoEventLatch::Started : AutoEventLatch::Stopped);
        // Awaited, the start comes with its minute.
        if (!startsNow) {
            f.tickAt(minutesOfTime(f.schedule.startTime()) / 60,
                     minutesOfTime(f.schedule.startTime()) % 60);
            QCOMPARE(f.starts.count(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(AutoEventClockTest)
#include "tst_auto_event_clock.moc"
