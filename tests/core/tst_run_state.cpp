#include "core/auto_run.h"
#include "core/exact_timetable.h"
#include "core/notices.h"
#include "core/run_display.h"
#include "core/run_naming.h"
#include "core/run_state.h"
#include "core/snap_timing.h"
#include "core/timing_rules.h"
#include "fake_clock.h"
#include "fake_device.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(pixlo::RunPhase)

using namespace pixlo;
using namespace pixlo::test;

namespace {

// The window's side of a run, recorded.
struct RecordingDisplay : RunDisplay {
    bool locked = false;
    bool namingEnabled = true;
    void lockControls() override { locked = true; }
    void unlockControls() override { locked = false; }
    void setNamingEnabled(bool enabled) override { namingEnabled = enabled; }
};

struct RecordingNotices : Notices {
    QStringList texts;
    void notify(const QString &, const QString &text, NoticeIcon) override { texts << text; }
};

struct FixedNaming : RunNaming {
    bool usedUp = false;
    QString snapFileName() const override { return QStringLiteral("/pictures/PX_00007.PCX"); }
    bool counterUsedUp() const override { return usedUp; }
    QString counterUsedUpNotice(bool runStopped) const override {
        return runStopped ? QStringLiteral("used up, run stopped") : QStringLiteral("used up");
    }
};

// The automatic run on the scripted device and the fake clock, with no
// window: the run's state is all there is to look at.
struct RunFixture {
    RunState run;
    RecordingDisplay display;
    RecordingNotices notices;
    FixedNaming naming;
    FakeDevice device;
    FakeClock clock;
    SnapTiming timing;
    TimingMode mode;
    bool noDelay = false;
    std::unique_ptr<AutoRun> autoRun;

    explicit RunFixture(const QString &interval = QStringLiteral("10")) {
        device.autoDeliver = false;
        run.setInterval(interval);
        AutoRun::Collaborators with;
        with.run = &run;
        with.display = &display;
        with.noDelayOnStart = [this] { return noDelay; };
        with.device = &device;
        with.clock = &clock;
        with.notices = &notices;
        with.timing = &timing;
        with.timingMode = &mode;
        with.naming = &naming;
        with.saveRequest = [this] {
            SaveRequest request;
            request.fileName = naming.snapFileName();
            return request;
        };
        autoRun = std::make_unique<AutoRun>(with);
    }
    int snaps() const { return device.calls.count(QStringLiteral("Snap")); }
};

} // namespace

class RunStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<RunPhase>("RunPhase"); }

    // The phase follows the lamp between snaps and the snap while one is
    // under way: a run started or stopped during a snap leaves the phase to
    // the snap's end. Only "idle" lets the program end.
    void phaseFollowsTheRunAndTheSnap_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<RunPhase>("phase");
        QTest::newRow("nothing yet") << QStringList{} << RunPhase::Idle;
        QTest::newRow("run started") << QStringList{"yellow"} << RunPhase::CountingDown;
        QTest::newRow("run stopped") << QStringList{"yellow", "red"} << RunPhase::Idle;
        QTest::newRow("timed snap grabbing")
            << QStringList{"yellow", "snap", "green"} << RunPhase::Grabbing;
        QTest::newRow("timed snap saving")
            << QStringList{"yellow", "snap", "green", "save"} << RunPhase::Saving;
        QTest::newRow("timed snap ended")
            << QStringList{"yellow", "snap", "green", "save", "yellow", "end"}
            << RunPhase::CountingDown;
        QTest::newRow("SNAP NOW while idle") << QStringList{"snap"} << RunPhase::Grabbing;
        QTest::newRow("SNAP NOW ended") << QStringList{"snap", "save", "end"} << RunPhase::Idle;
        QTest::newRow("run stopped during a snap")
            << QStringList{"yellow", "snap", "green", "red"} << RunPhase::Grabbing;
        QTest::newRow("run stopped during a snap, snap ended")
            << QStringList{"yellow", "snap", "green", "red", "end"} << RunPhase::Idle;
        QTest::newRow("run started during a snap")
            << QStringList{"snap", "yellow"} << RunPhase::Grabbing;
        QTest::newRow("run started during a snap, snap failed")
            << QStringList{"snap", "yellow", "end"} << RunPhase::CountingDown;
    }
    void phaseFollowsTheRunAndTheSnap() {
        QFETCH(QStringList, steps);
        QFETCH(RunPhase, phase);
        RunState run;
        QSignalSpy phases(&run, &RunState::phaseChanged);
        RunPhase last = run.phase();
        for (const QString &step : steps) {
            if (step == "yellow")
                run.setLamp(RunLamp::Yellow);
            else if (step == "green")
                run.setLamp(RunLamp::Green);
            else if (step == "red")
                run.setLamp(RunLamp::Red);
            else if (step == "snap")
                run.beginSnap();
            else if (step == "save")
                run.beginSave();
            else
                run.endSnap();
            if (run.phase() != last) {
                // Every change is told, and only a change.
                QVERIFY(!phases.isEmpty());
                QCOMPARE(phases.takeLast().first().value<RunPhase>(), run.phase());
                last = run.phase();
            }
            QVERIFY(phases.isEmpty());
        }
        QCOMPARE(run.phase(), phase);
        QCOMPARE(run.isIdle(), phase == RunPhase::Idle);
    }

    // The texts stay as shown and stored; the values follow the numeric
    // text rule. A change is a signal, a repeat is not.
    void textsKeepTheirFormAndGiveTheirValues() {
        RunState run;
        QSignalSpy intervals(&run, &RunState::intervalChanged);
        QSignalSpy countdowns(&run, &RunState::countdownChanged);
        run.setInterval(QStringLiteral("2.5"));
        run.setInterval(QStringLiteral("2.5"));
        QCOMPARE(run.interval(), QString("2.5"));
        QCOMPARE(run.intervalValue(), 2.5);
        QCOMPARE(intervals.count(), 1);
        run.setCountdown(QStringLiteral("7x"));
        QCOMPARE(run.countdownValue(), 7.0);
        run.setCountdown(QString());
        QCOMPARE(run.countdownValue(), 0.0);
        QCOMPARE(countdowns.count(), 2);
        QCOMPARE(run.lastSnap(), QString("none"));
    }

    // The timers the run is driven by keep their names and kinds.
    void timersAreTheRuns() {
        RunState run;
        QCOMPARE(run.findChild<QTimer *>("Timersec"), &run.countdownTimer());
        QCOMPARE(run.findChild<QTimer *>("sdelay"), &run.saveTimer());
        QCOMPARE(run.countdownTimer().interval(), 1000);
        QCOMPARE(run.countdownTimer().timerType(), Qt::PreciseTimer);
        QVERIFY(!run.countdownTimer().isSingleShot());
        QVERIFY(run.saveTimer().isSingleShot());
        QCOMPARE(run.saveTimer().interval(), 10);
    }

    void startCountsDownFromTheInterval_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("noDelay");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("10") << "10" << false << "10";
        QTest::newRow("2.5 as typed") << "2.5" << false << "2.5";
        QTest::newRow("no delay on start") << "10" << true << "1";
    }
    void startCountsDownFromTheInterval() {
        QFETCH(QString, interval);
        QFETCH(bool, noDelay);
        QFETCH(QString, countdown);
        RunFixture f(interval);
        f.noDelay = noDelay;
        f.run.countdownTimer().setInterval(250); // left over from an exact run
        f.timing.nextDueMs = 5;

        f.autoRun->start();
        QCOMPARE(f.run.lamp(), RunLamp::Yellow);
        QCOMPARE(f.run.phase(), RunPhase::CountingDown);
        QCOMPARE(f.run.countdown(), countdown);
        QCOMPARE(f.run.status(), "Next Snap: " + countdown);
        QVERIFY(f.run.countdownTimer().isActive());
        QCOMPARE(f.run.countdownTimer().interval(), kTickMs);
        QVERIFY(!f.timing.onTimetable());
        QVERIFY(!f.display.namingEnabled);
        QCOMPARE(f.device.calls, QStringList{"Abort"});
    }

    // With the counter's last number taken the run does not begin at all.
    void counterLimitStopsTheRunBeforeItBegins() {
        RunFixture f;
        f.naming.usedUp = true;
        f.autoRun->start();
        QVERIFY(!f.run.isRunActive());
        QVERIFY(f.run.isIdle());
        QVERIFY(!f.run.countdownTimer().isActive());
        QCOMPARE(f.run.countdown(), QString());
        QVERIFY(f.display.namingEnabled);
        QCOMPARE(f.notices.texts, QStringList{"used up, run stopped"});
    }

    // Every tick follows the one countdown rule, whatever the texts hold.
    void tickFollowsTheCountdownRule_data() {
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("interval");
        QTest::newRow("counting") << "5"
                                  << "10";
        QTest::newRow("last second") << "2"
                                     << "10";
        QTest::newRow("runs out") << "1"
                                  << "10";
        QTest::newRow("fraction") << "2.5"
                                  << "2.5";
        QTest::newRow("fraction runs out") << "1.5"
                                           << "2.5";
        QTest::newRow("blank") << ""
                               << "3";
        QTest::newRow("below zero") << "-4"
                                    << "3";
        QTest::newRow("not a number") << "abc"
                                      << "3";
    }
    void tickFollowsTheCountdownRule() {
        QFETCH(QString, countdown);
        QFETCH(QString, interval);
        RunFixture f(interval);
        f.autoRun->start();
        f.run.setCountdown(countdown);
        QSignalSpy ticked(f.autoRun.get(), &AutoRun::countdownTicked);

        f.autoRun->tick();
        const CountdownStep rule = countdownTick(countdown, interval);
        QCOMPARE(f.run.countdown(), rule.countdown);
        QCOMPARE(f.snaps(), rule.snap ? 1 : 0);
        QCOMPARE(ticked.count(), rule.snap ? 0 : 1);
        QCOMPARE(f.run.status(),
                 rule.snap ? QString("Taking Snap") : "Next Snap: " + rule.countdown);
    }

    // The tick that runs out begins the timed snap: green lamp, the controls
    // locked, the countdown stopped, and the device asked for the picture
    // under the naming in force.
    void tickThatRunsOutTakesTheSnap() {
        RunFixture f(QStringLiteral("3"));
        f.autoRun->start();
        f.device.calls.clear();
        f.clock.setTime(10, 0, 7.6);
        QStringList countdowns;
        connect(&f.run, &RunState::countdownChanged, &f.run,
                [&countdowns](const QString &text) { countdowns << text; });
        for (int i = 0; i < 3; ++i)
            f.autoRun->tick();

        QCOMPARE(countdowns, (QStringList{"2", "1", "3"}));
        QCOMPARE(f.run.lamp(), RunLamp::Green);
        QCOMPARE(f.run.phase(), RunPhase::Grabbing);
        QVERIFY(!f.run.isIdle());
        QVERIFY(f.display.locked);
        QVERIFY(!f.run.countdownTimer().isActive());
        QCOMPARE(f.device.calls, (QStringList{"Abort", "PrepareToSnap", "Snap"}));
        QCOMPARE(f.device.lastSnapRequest.fileName, f.naming.snapFileName());
        QCOMPARE(f.timing.qsa, 10 * 3600.0 + 7);

        // "Snap End to Next": once the snap has ended the countdown starts
        // over from the interval.
        f.autoRun->snapEnded(true);
        QCOMPARE(f.run.phase(), RunPhase::CountingDown);
        for (int i = 0; i < 2; ++i)
            f.autoRun->tick();
        QCOMPARE(f.snaps(), 1);
        f.autoRun->tick();
        QCOMPARE(f.snaps(), 2);
    }

    // STOP ends the run at once; a snap under way keeps the program busy
    // until it has ended.
    void stopEndsTheRun_data() {
        QTest::addColumn<bool>("duringSnap");
        QTest::newRow("counting down") << false;
        QTest::newRow("during a timed snap") << true;
    }
    void stopEndsTheRun() {
        QFETCH(bool, duringSnap);
        RunFixture f(QStringLiteral("1"));
        f.mode.exact = true;
        f.autoRun->start();
        if (duringSnap)
            f.autoRun->tick();
        QCOMPARE(f.snaps(), duringSnap ? 1 : 0);
        QSignalSpy dropped(f.autoRun.get(), &AutoRun::pendingReplaceDropped);
        f.device.calls.clear();

        f.autoRun->stop();
        QCOMPARE(f.run.lamp(), RunLamp::Red);
        QCOMPARE(f.run.countdown(), QString());
        QCOMPARE(f.run.status(), QString("Idle"));
        QVERIFY(!f.run.countdownTimer().isActive());
        QVERIFY(!f.timing.onTimetable() && f.timing.timetableSlotMs < 0);
        QVERIFY(f.display.namingEnabled);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(f.device.calls, QStringList{"Abort"});
        QCOMPARE(f.run.isIdle(), !duringSnap);
        if (duringSnap) {
            // The aborted grab ends as a failed snap: now the program is idle.
            f.run.endSnap();
            QVERIFY(f.run.isIdle());
        }
    }

    // In the exact mode a run on its timetable counts whole seconds to the
    // slot, ticks so that the last tick falls on it, and snaps on the slot.
    void exactRunTicksToItsSlot() {
        RunFixture f(QStringLiteral("5"));
        f.mode.exact = true;
        f.noDelay = true;
        f.autoRun->start();
        f.autoRun->tick(); // the first timed snap fixes the timetable
        const qint64 first = f.clock.monotonicMsecs();
        QCOMPARE(f.timing.timetableSlotMs, first);

        f.clock.advance(1.3); // the save took 1.3 s
        f.autoRun->snapEnded(true);
        QCOMPARE(f.run.countdown(), QString("4"));
        QCOMPARE(f.run.countdownTimer().interval(), 700);
        const QStringList expected{"3", "2", "1"};
        for (const QString &countdown : expected) {
            f.clock.advance(f.run.countdownTimer().interval() / 1000.0);
            f.autoRun->tick();
            QCOMPARE(f.run.countdown(), countdown);
        }
        QCOMPARE(f.snaps(), 1);
        f.clock.advance(f.run.countdownTimer().interval() / 1000.0);
        f.autoRun->tick();
        QCOMPARE(f.snaps(), 2);
        QCOMPARE(f.clock.monotonicMsecs() - first, qint64(5000));
        QCOMPARE(f.timing.timetableSlotMs, first + 5000);
        QCOMPARE(f.run.countdownTimer().interval(), kTickMs);
    }

    // The end of a snap, saved or failed, gives the countdown back to the
    // run: yellow again and counting, in the exact mode to its timetable's
    // next slot once a save step has run. A run stopped meanwhile stays
    // stopped, and the program is idle again.
    void snapEndGivesTheCountdownBackToTheRun_data() {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("saveStepRan");
        QTest::addColumn<bool>("stoppedMeanwhile");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<int>("firstTickMs");
        QTest::newRow("snap end to next") << false << true << false << "5" << 1000;
        QTest::newRow("exact: to the next slot") << true << true << false << "4" << 700;
        QTest::newRow("failed snap") << false << false << false << "5" << 1000;
        QTest::newRow("exact, failed snap") << true << false << false << "5" << 1000;
        QTest::newRow("stopped during the snap") << false << true << true << "" << 1000;
        // The whole-second correction stays on show until START, never below 0.
        QTest::newRow("exact, stopped during the snap") << true << true << true << "0" << 1000;
    }
    void snapEndGivesTheCountdownBackToTheRun() {
        QFETCH(bool, exact);
        QFETCH(bool, saveStepRan);
        QFETCH(bool, stoppedMeanwhile);
        QFETCH(QString, countdown);
        QFETCH(int, firstTickMs);
        RunFixture f(QStringLiteral("5"));
        f.mode.exact = exact;
        f.noDelay = true;
        f.autoRun->start();
        f.autoRun->tick();
        QCOMPARE(f.snaps(), 1);
        f.clock.advance(1.3);
        if (stoppedMeanwhile)
            f.autoRun->stop();

        f.autoRun->snapEnded(saveStepRan);
        QCOMPARE(f.run.countdown(), countdown);
        QCOMPARE(f.run.countdownTimer().interval(), firstTickMs);
        QCOMPARE(f.run.lamp(), stoppedMeanwhile ? RunLamp::Red : RunLamp::Yellow);
        QCOMPARE(f.run.phase(), stoppedMeanwhile ? RunPhase::Idle : RunPhase::CountingDown);
        QCOMPARE(f.run.countdownTimer().isActive(), !stoppedMeanwhile);
    }

    // The time a SNAP NOW paused the countdown comes off it, but not on the
    // exact mode's timetable, and not once the run has ended.
    void snapNowPauseComesOffTheCountdown_data() {
        QTest::addColumn<bool>("onTimetable");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("paused 3.4 s") << false << true << "4";
        QTest::newRow("on the timetable") << true << true << "8";
        QTest::newRow("run ended") << false << false << "8";
    }
    void snapNowPauseComesOffTheCountdown() {
        QFETCH(bool, onTimetable);
        QFETCH(bool, running);
        QFETCH(QString, countdown);
        RunFixture f;
        f.mode.exact = onTimetable;
        if (running)
            f.autoRun->start();
        if (onTimetable)
            f.timing.nextDueMs = f.clock.monotonicMsecs() + 8000;
        f.run.setCountdown(QStringLiteral("8"));
        f.timing.snapnowtime = f.clock.secondsSinceMidnight();
        f.clock.advance(3.4);

        f.autoRun->applySnapNowDelay();
        QCOMPARE(f.run.countdown(), countdown);
        QCOMPARE(f.timing.snapnowtime == 0, running);
    }
};

QTEST_GUILESS_MAIN(RunStateTest)
#include "tst_run_state.moc"
