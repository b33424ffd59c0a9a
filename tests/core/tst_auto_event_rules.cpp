/*
 * Checks three pure rules of the Auto Event clock with tables of cases: when a start is due, when
 * a stop is due, and what to do when the program loads. The first two take the typed time, the
 * latch, the lamp and the current minute; the third takes two options, both times and the minute
 * of the day. The rules get all they need as arguments, so the rows need no clock, no run and no
 * order. Each _data function fills the table for the test of the same name.
 */
#include "core/auto_event_rules.h"
#include "core/timing_rules.h"

#include <QtTest>

// QTest columns and QFETCH need these enums as metatypes. The macro has to stand outside any
// namespace, so the names are written in full.
Q_DECLARE_METATYPE(pixlo::RunLamp)
Q_DECLARE_METATYPE(pixlo::AutoEventLatch)
Q_DECLARE_METATYPE(pixlo::StartOnLoad)

using namespace pixlo;

// The Auto Event clock's rule, shared by the window's Auto Event Control and
// pixlo-cli run.
class AutoEventRulesTest : public QObject {
    Q_OBJECT
private slots:
    // A start is due when four things hold together: the text is a time, it equals the current
    // minute, the latch is Stopped and the lamp is Red. The first row has them all, and the rows
    // after it break one at a time.
    void startDue_data() {
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<AutoEventLatch>("latch");
        QTest::addColumn<RunLamp>("lamp");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("due");
        const auto started = AutoEventLatch::Started;
        const auto stopped = AutoEventLatch::Stopped;
        QTest::newRow("its minute, idle") << "07:30" << stopped << RunLamp::Red << "07:30" << true;
        QTest::newRow("another minute") << "07:30" << stopped << RunLamp::Red << "07:31" << false;
        QTest::newRow("already started") << "07:30" << started << RunLamp::Red << "07:30" << false;
        QTest::newRow("a run is going")
            << "07:30" << stopped << RunLamp::Yellow << "07:30" << false;
        QTest::newRow("a snap is grabbed")
            << "07:30" << stopped << RunLamp::Green << "07:30" << false;
        // The typed time and the minute are the same text, so comparing them would say yes. What
        // refuses this row is the form of the time, which needs two digits for the hour.
        QTest::newRow("not a time") << "7:30" << stopped << RunLamp::Red << "7:30" << false;
        // An empty time equals an empty minute, yet a time that is not set must never start a run.
        QTest::newRow("empty") << "" << stopped << RunLamp::Red << "" << false;
    }
    void startDue() {
        QFETCH(QString, startTime);
        QFETCH(AutoEventLatch, latch);
        QFETCH(RunLamp, lamp);
        QFETCH(QString, minute);
        QFETCH(bool, due);
        QCOMPARE(autoEventStartDue(startTime, latch, lamp, minute), due);
    }

    // The mirror of startDue: the latch must be Started and the lamp Yellow. Green holds the stop
    // back just as Red does, but for another reason: a picture is being taken, not that no run is
    // going.
    void stopDue_data() {
        QTest::addColumn<QString>("stopTime");
        QTest::addColumn<AutoEventLatch>("latch");
        QTest::addColumn<RunLamp>("lamp");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("due");
        const auto started = AutoEventLatch::Started;
        const auto stopped = AutoEventLatch::Stopped;
        QTest::newRow("its minute, counting down")
            << "18:00" << started << RunLamp::Yellow << "18:00" << true;
        // The timed snap is grabbed: a later tick of the minute stops the run.
        QTest::newRow("snap under way") << "18:00" << started << RunLamp::Green << "18:00" << false;
        QTest::newRow("no run") << "18:00" << started << RunLamp::Red << "18:00" << false;
        QTest::newRow("another minute")
            << "18:00" << started << RunLamp::Yellow << "18:01" << false;
        QTest::newRow("already stopped")
            << "18:00" << stopped << RunLamp::Yellow << "18:00" << false;
        // Well formed but past the end of the day; equal texts do not make it due.
        QTest::newRow("not a time") << "25:00" << started << RunLamp::Yellow << "25:00" << false;
        QTest::newRow("empty") << "" << started << RunLamp::Yellow << "" << false;
    }
    void stopDue() {
        QFETCH(QString, stopTime);
        QFETCH(AutoEventLatch, latch);
        QFETCH(RunLamp, lamp);
        QFETCH(QString, minute);
        QFETCH(bool, due);
        QCOMPARE(autoEventStopDue(stopTime, latch, lamp, minute), due);
    }

    // The period between the times counts only when both options are on and both times are valid.
    // Otherwise Start on Load alone decides between StartNow and Nothing.
    void startOnLoad_data() {
        QTest::addColumn<bool>("autoLoad");
        QTest::addColumn<bool>("startOnLoad");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("now");
        QTest::addColumn<StartOnLoad>("action");
        QTest::newRow("neither option") << false << false << "08:00"
                                        << "17:00"
                                        << "12:00" << StartOnLoad::Nothing;
        // 20:00 lies outside 08:00 to 17:00, but without Auto Load the period is not looked at.
        QTest::newRow("Start on Load alone starts") << false << true << "08:00"
                                                    << "17:00"
                                                    << "20:00" << StartOnLoad::StartNow;
        QTest::newRow("inside the period") << true << true << "08:00"
                                           << "17:00"
                                           << "12:00" << StartOnLoad::StartNow;
        QTest::newRow("outside the period waits") << true << true << "08:00"
                                                  << "17:00"
                                                  << "20:00" << StartOnLoad::AwaitStartTime;
        // The period begins after its start minute: 480 is not later than 480. The clock's own
        // start rule covers that minute.
        QTest::newRow("on the start minute waits for the clock")
            << true << true << "08:00"
            << "17:00"
            << "08:00" << StartOnLoad::AwaitStartTime;
        // The start, minute 1320, is later than the stop, minute 360, so the period wraps over
        // midnight. Minute 60 is inside, though a plain test for start < now < stop would say no.
        QTest::newRow("period across midnight") << true << true << "22:00"
                                                << "06:00"
                                                << "01:00" << StartOnLoad::StartNow;
        // Equal times are not read as a whole day; that would give StartNow at 12:00.
        QTest::newRow("equal times give no period") << true << true << "08:00"
                                                    << "08:00"
                                                    << "12:00" << StartOnLoad::AwaitStartTime;
        // "5pm" is not a valid time, so there is no period to be outside of. With 17:00 in its
        // place the same moment gives AwaitStartTime, as an earlier row shows.
        QTest::newRow("a time not armed: Start on Load alone") << true << true << "08:00"
                                                               << "5pm"
                                                               << "20:00" << StartOnLoad::StartNow;
        QTest::newRow("Auto Load alone") << true << false << "08:00"
                                         << "17:00"
                                         << "12:00" << StartOnLoad::Nothing;
    }
    void startOnLoad() {
        QFETCH(bool, autoLoad);
        QFETCH(bool, startOnLoad);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QString, now);
        QFETCH(StartOnLoad, action);
        // The current time goes in as minutes since midnight, so "12:00" becomes 720, while the
        // two times stay text because the rule itself judges whether they are valid.
        QCOMPARE(startOnLoadAction(autoLoad, startOnLoad, start, stop, minutesOfTime(now)), action);
    }
};

QTEST_GUILESS_MAIN(AutoEventRulesTest)
#include "tst_auto_event_rules.moc"
