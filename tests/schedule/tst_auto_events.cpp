/*
 * Drives the start and stop time edits, the option boxes and the menu item of a real main window,
 * and checks which of them start, stop or block a run. Time moves only when a test sets the fake
 * clock, and the schedule acts on it when the test calls tick() or startOnLoadCheck() directly, so
 * the clock has to be set first. Editing a time arms or disarms it and may set the latch; a later
 * tick compares the armed times with the clock, acts on the run and flips that same latch. What
 * one step leaves in the latch therefore decides what the next tick may do.
 */
#include "core/auto_event_clock.h"
#include "core/auto_event_schedule.h"
#include "schedule/auto_events.h"
#include "window_fixture.h"
#include "windows/artwork.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Compares as QImage because QPixmap has no equality operator; equal pixels count as the same
// picture.
bool showsPicture(const QLabel *indicator, Artwork picture) {
    return indicator->pixmap(Qt::ReturnByValue).toImage() == artwork(picture).toImage();
}

// Started is what a new window holds and what an automatic start leaves behind; an automatic stop,
// or a start time entered first, takes it away.
bool startedLatch(const AutoEventClock &clock) {
    return clock.latch() == AutoEventLatch::Started;
}

// The latch is visible to the user only as the text colour of the clock label, so the tests read
// it from the palette.
QColor clockColour(const MainWindow &window) {
    return window.AE_time->palette().color(QPalette::WindowText);
}

// Yellow goes with a latch that is Started, dark red with one that still lets a tick start the
// run.
const QColor yellow(0xFF, 0xFF, 0x00);
const QColor darkRed(0xC0, 0x00, 0x00);

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot with the rest of its name, so such a pair must be renamed together.
class AutoEventsTest : public QObject {
    Q_OBJECT
private slots:
    void typingATimeArmsItAtTheFifthKey() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        AutoEventClock &events = app.autoEventClock();
        QVERIFY(showsPicture(w.ae_istart, Artwork::Unarmed));
        QVERIFY(showsPicture(w.ae_istop, Artwork::Unarmed));

        const QString time = QStringLiteral("08:30");
        // Real key clicks, so the edit passes through the incomplete texts too: after four keys it
        // holds "08:3" and nothing may be armed, after the fifth "08:30" and everything switches
        // at once.
        for (int typed = 1; typed <= time.size(); ++typed) {
            QTest::keyClick(w.AE_start, time.at(typed - 1).toLatin1());
            const bool complete = typed == time.size();
            QCOMPARE(app.autoEventSchedule().isStartArmed(), complete);
            QCOMPARE(showsPicture(w.ae_istart, Artwork::Armed), complete);
            QCOMPARE(events.isRunning(), complete);
            QCOMPARE(w.AE_time->isHidden(), !complete);
            // The menu item is the opposite of armed: it can be used only while no time is armed
            // and no option is set.
            QCOMPARE(w.AE->isEnabled(), !complete);
        }
        f.clock.setTime(7, 5, 9);
        // The label takes its text from the tick, with hour, minute and second padded to two
        // digits.
        events.tick();
        QCOMPARE(w.AE_time->text(), QStringLiteral("07:05:09"));

        // Any edit that spoils the time disarms it and, with no other time
        // armed, stops the clock.
        QTest::keyClick(w.AE_start, Qt::Key_Backspace);
        QVERIFY(!app.autoEventSchedule().isStartArmed());
        QVERIFY(showsPicture(w.ae_istart, Artwork::Unarmed));
        QVERIFY(!events.isRunning());
        QVERIFY(w.AE_time->isHidden());

        // With the stop time armed the clock runs on when the start is cleared.
        w.AE_start->setText(time);
        w.AE_stop->setText(QStringLiteral("17:00"));
        QTest::mouseClick(w.AE_CSTART, Qt::LeftButton);
        QCOMPARE(w.AE_start->text(), QString());
        QVERIFY(!app.autoEventSchedule().isStartArmed() && app.autoEventSchedule().isStopArmed());
        QVERIFY(events.isRunning());
        QVERIFY(!w.AE_time->isHidden());
        QTest::mouseClick(w.AE_CSTOP, Qt::LeftButton);
        QVERIFY(!app.autoEventSchedule().isStopArmed());
        QVERIFY(!events.isRunning());
        QVERIFY(w.AE_time->isHidden());
    }

    // The latch follows the order in which the times are entered, and only
    // a dark red latch lets the timer start the run.
    void latchFollowsTheOrderOfEntry_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("startFirst");
        QTest::addColumn<bool>("latchStarted");

        // The time armed first decides. A start turns the latch dark red and a stop after it
        // changes nothing; a stop leaves it yellow, and so does a start that follows.
        QTest::newRow("start entered first") << "08:00"
                                             << "17:00" << true << false;
        QTest::newRow("stop entered first") << "08:00"
                                            << "17:00" << false << true;
        QTest::newRow("start only") << "08:00"
                                    << "" << true << false;
        QTest::newRow("stop only") << ""
                                   << "17:00" << false << true;
    }
    void latchFollowsTheOrderOfEntry() {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(bool, startFirst);
        QFETCH(bool, latchStarted);

        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QVERIFY(startedLatch(app.autoEventClock()));
        QCOMPARE(clockColour(w), yellow);
        if (startFirst) {
            w.AE_start->setText(start);
            w.AE_stop->setText(stop);
        } else {
            w.AE_stop->setText(stop);
            w.AE_start->setText(start);
        }
        QCOMPARE(startedLatch(app.autoEventClock()), latchStarted);
        QCOMPARE(clockColour(w), latchStarted ? yellow : darkRed);

        // Twenty seconds past the hour, since a start time matches for its whole minute and not
        // just at second 0.
        f.clock.setTime(8, 0, 20);
        app.autoEventClock().tick();
        // With the stop entered first the start time matches as well, but the yellow latch holds
        // the run back; with no start time there is nothing to match.
        QCOMPARE(w.isRunActive(), !start.isEmpty() && !latchStarted);
    }

    void automaticStartAndStop() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        AutoEventClock &events = app.autoEventClock();
        w.AE_start->setText(QStringLiteral("08:00"));
        w.AE_stop->setText(QStringLiteral("17:00"));

        // The last second before the start minute, to show that the start does not come early.
        f.clock.setTime(7, 59, 59);
        events.tick();
        QVERIFY(!w.isRunActive());

        f.clock.setTime(8, 0, 0);
        events.tick();
        QCOMPARE(w.runLamp(), RunLamp::Yellow);
        QVERIFY(w.Timersec->isActive());
        QVERIFY(startedLatch(events));

        // Once: stopped by hand within the minute, it is not started again.
        w.STOPEVENT->click();
        // Still 08:00, so the time matches again; only the latch set by the first start keeps this
        // tick from starting another run.
        f.clock.setTime(8, 0, 40);
        events.tick();
        QVERIFY(!w.isRunActive());

        // The stop waits while a timed snap is being grabbed (green lamp) and
        // comes on the first tick of the minute that finds the yellow lamp.
        w.STARTEVENT->click();
        // Sets the lamp by hand in place of a real grab, so the test decides exactly when the grab
        // ends.
        app.runState().setLamp(RunLamp::Green);
        f.clock.setTime(17, 0, 0);
        events.tick();
        QCOMPARE(w.runLamp(), RunLamp::Green);
        app.runState().setLamp(RunLamp::Yellow);
        f.clock.setTime(17, 0, 5);
        events.tick();
        QCOMPARE(w.runLamp(), RunLamp::Red);
        QVERIFY(!startedLatch(events));

        // Started again by hand, the run is not stopped twice in a day.
        w.STARTEVENT->click();
        // Still within 17:00, but the stop has already flipped the latch, and starting by hand
        // does not flip it back.
        f.clock.setTime(17, 0, 30);
        events.tick();
        QVERIFY(w.isRunActive());

        // The next day, after a stop, the start comes again.
        w.STOPEVENT->click();
        // Only the time of day goes back to 08:00; no date is set. The run was stopped just
        // before, as otherwise the check below would pass without a new start.
        f.clock.setTime(8, 0, 1);
        events.tick();
        QVERIFY(w.isRunActive());
    }

    // The start sets the latch and the stop in the same tick releases it, so the pair repeats on
    // later ticks of that minute and no run outlives its tick.
    void equalStartAndStopTimesStartAndStopInTheSameTick() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.AE_start->setText(QStringLiteral("12:00"));
        w.AE_stop->setText(QStringLiteral("12:00"));
        for (int second : {0, 1, 59}) {
            // Emptied on each pass so that the comparison sees the calls of one tick alone; any
            // further device call would fail it.
            f.device.calls.clear();
            f.clock.setTime(12, 0, second);
            app.autoEventClock().tick();
            QCOMPARE(f.device.calls, (QStringList{"Abort", "Abort"})); // START, then STOP
            QVERIFY(!w.isRunActive());
            QVERIFY(!startedLatch(app.autoEventClock()));
        }
    }

    void startOnLoadCheck_data() {
        QTest::addColumn<bool>("autoLoad");
        QTest::addColumn<bool>("autoStart");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("latchStarted");

        const QString night = QStringLiteral("22:00"), morning = QStringLiteral("06:00");
        // A start later than the stop means a span over midnight: 23:30 lies after 22:00 and 05:59
        // before 06:00, so both are inside.
        QTest::newRow("22-06 at 23:30")
            << true << true << night << morning << QTime(23, 30) << true << true;
        QTest::newRow("22-06 at 05:59")
            << true << true << night << morning << QTime(5, 59) << true << true;
        // The stop minute is already outside the span.
        QTest::newRow("22-06 at 06:00")
            << true << true << night << morning << QTime(6, 0) << false << false;
        QTest::newRow("22-06 at 12:00")
            << true << true << night << morning << QTime(12, 0) << false << false;
        // The start minute is outside as well. The latch stays open, so an ordinary tick within
        // 22:00 can still make the start.
        QTest::newRow("22-06 at 22:00")
            << true << true << night << morning << QTime(22, 0, 30) << false << false;
        QTest::newRow("08-17 at 12:00") << true << true << "08:00"
                                        << "17:00" << QTime(12, 0) << true << true;
        QTest::newRow("equal times") << true << true << "12:00"
                                     << "12:00" << QTime(12, 0) << false << false;
        // Without Auto Load Times the span is not consulted: the run starts at 12:00, outside
        // 22-06, and the latch is not set.
        QTest::newRow("Auto Load Times unchecked")
            << false << true << night << morning << QTime(12, 0) << true << false;
        // "6:00" lacks its leading zero and is no valid time. Without two valid times there is no
        // span to test, so the run starts at once.
        QTest::newRow("invalid stop time")
            << true << true << night << "6:00" << QTime(12, 0) << true << false;
        QTest::newRow("empty stop time")
            << true << true << night << "" << QTime(12, 0) << true << false;
        QTest::newRow("Start on Load unchecked")
            << true << false << night << morning << QTime(23, 30) << false << false;
    }
    void startOnLoadCheck() {
        QFETCH(bool, autoLoad);
        QFETCH(bool, autoStart);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QTime, now);
        QFETCH(bool, started);
        QFETCH(bool, latchStarted);

        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.autoEventSchedule().setStoredStartTime(start);
        app.autoEventSchedule().setStoredStopTime(stop);
        w.ae_autoload->setChecked(autoLoad);
        w.ae_autostart->setChecked(autoStart);
        // Called whether or not Auto Load Times is checked, so the edits hold the stored times in
        // the unchecked row too. The stored times must be set before this.
        app.autoEventSchedule().loadTimes();
        // The fake clock takes seconds since midnight: 23:30 becomes 84600.
        f.clock.set(now.msecsSinceStartOfDay() / 1000.0);

        app.autoEventClock().startOnLoadCheck();
        QCOMPARE(w.isRunActive(), started);
        QCOMPARE(startedLatch(app.autoEventClock()), latchStarted);
    }

    void loadTimesBringsBackTheStoredTimes() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.autoEventSchedule().setStoredStartTime(QStringLiteral("08:00"));
        app.autoEventSchedule().setStoredStopTime(QString());
        w.AE_start->setText(QStringLiteral("09:15"));
        w.AE_stop->setText(QStringLiteral("18:00"));

        QTest::mouseClick(w.ae_load, Qt::LeftButton);
        QCOMPARE(w.AE_start->text(), QStringLiteral("08:00"));
        // An empty stored time is loaded like any other: it overwrites "18:00" and disarms the
        // stop.
        QCOMPARE(w.AE_stop->text(), QString());
        QVERIFY(app.autoEventSchedule().isStartArmed());
        QVERIFY(!app.autoEventSchedule().isStopArmed());

        // An assignment that leaves a text as it was runs no handler: the
        // latch an automatic start set stays.
        f.clock.setTime(8, 0);
        app.autoEventClock().tick();
        // Makes sure the automatic start took place, since the check after the second load means
        // nothing unless the latch was Started before it.
        QVERIFY(startedLatch(app.autoEventClock()));
        QTest::mouseClick(w.ae_load, Qt::LeftButton);
        QVERIFY(startedLatch(app.autoEventClock()));
    }

    // Any option set or time armed greys and checks the menu item; clearing
    // all of them enables it with its check mark left alone.
    void menuRule_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("Auto Load Times") << "ae_autoload";
        QTest::newRow("Auto Save") << "ae_autosave";
        QTest::newRow("Start on Load") << "ae_autostart";
        QTest::newRow("start time armed") << "AE_start";
        QTest::newRow("stop time armed") << "AE_stop";
    }
    void menuRule() {
        QFETCH(QString, control);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        const int narrow = w.width();
        QVERIFY(w.AE->isEnabled() && !w.AE->isChecked());

        // The control is looked up by object name. For the two time edits the check box lookup
        // gives null, and a text is set or cleared instead.
        const auto set = [&](bool on) {
            if (auto *box = w.findChild<QCheckBox *>(control)) {
                // A click toggles the box, so it is made only when the state has to change.
                if (box->isChecked() != on)
                    QTest::mouseClick(box, Qt::LeftButton);
            } else {
                w.findChild<QLineEdit *>(control)->setText(on ? QStringLiteral("10:00")
                                                              : QString());
            }
        };
        set(true);
        QVERIFY(!w.AE->isEnabled());
        QVERIFY(w.AE->isChecked());
        QCOMPARE(w.width(), narrow); // the rule leaves the width alone

        // Another option still set keeps it grey.
        w.ae_autosave->setChecked(true);
        // When Auto Save is itself the control under test there is no second option to keep the
        // item grey, so clearing it must enable the item straight away.
        if (control != QLatin1String("ae_autosave")) {
            set(false);
            QVERIFY(!w.AE->isEnabled());
            w.ae_autosave->setChecked(false);
        } else {
            set(false);
        }
        QVERIFY(w.AE->isEnabled());
        QVERIFY(w.AE->isChecked());
    }

    // Here the user's own click changes the check mark, and the width follows it; when the menu
    // rule sets the mark, the width stays.
    void menuClickTogglesTheFrame() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        const int narrow = w.width();
        QCOMPARE(narrow, twips(7480));
        w.AE->trigger();
        QVERIFY(w.AE->isChecked());
        QCOMPARE(w.width(), twips(9550));
        w.AE->trigger();
        QVERIFY(!w.AE->isChecked());
        QCOMPARE(w.width(), narrow);
    }
};

QTEST_MAIN(AutoEventsTest)
#include "tst_auto_events.moc"
