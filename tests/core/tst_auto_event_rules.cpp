#include "core/auto_event_rules.h"

#include <QtTest>

Q_DECLARE_METATYPE(pixlo::RunLamp)

using namespace pixlo;

// The Auto Event clock's rule, shared by the window's Auto Event Control and
// pixlo-cli run.
class AutoEventRulesTest : public QObject {
    Q_OBJECT
private slots:
    void startDue_data() {
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<bool>("lastWasStart");
        QTest::addColumn<RunLamp>("lamp");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("due");
        QTest::newRow("its minute, idle") << "07:30" << false << RunLamp::Red << "07:30" << true;
        QTest::newRow("another minute") << "07:30" << false << RunLamp::Red << "07:31" << false;
        QTest::newRow("already started") << "07:30" << true << RunLamp::Red << "07:30" << false;
        QTest::newRow("a run is going") << "07:30" << false << RunLamp::Yellow << "07:30" << false;
        QTest::newRow("not a time") << "7:30" << false << RunLamp::Red << "7:30" << false;
        QTest::newRow("empty") << "" << false << RunLamp::Red << "" << false;
    }
    void startDue() {
        QFETCH(QString, startTime);
        QFETCH(bool, lastWasStart);
        QFETCH(RunLamp, lamp);
        QFETCH(QString, minute);
        QFETCH(bool, due);
        QCOMPARE(autoEventStartDue(startTime, lastWasStart, lamp, minute), due);
    }

    void stopDue_data() {
        QTest::addColumn<QString>("stopTime");
        QTest::addColumn<bool>("lastWasStop");
        QTest::addColumn<RunLamp>("lamp");
        QTest::addColumn<QString>("minute");
        QTest::addColumn<bool>("due");
        QTest::newRow("its minute, counting down")
            << "18:00" << false << RunLamp::Yellow << "18:00" << true;
        // The timed snap is grabbed: a later tick of the minute stops the run.
        QTest::newRow("snap under way") << "18:00" << false << RunLamp::Green << "18:00" << false;
        QTest::newRow("no run") << "18:00" << false << RunLamp::Red << "18:00" << false;
        QTest::newRow("already stopped") << "18:00" << true << RunLamp::Yellow << "18:00" << false;
        QTest::newRow("not a time") << "25:00" << false << RunLamp::Yellow << "25:00" << false;
    }
    void stopDue() {
        QFETCH(QString, stopTime);
        QFETCH(bool, lastWasStop);
        QFETCH(RunLamp, lamp);
        QFETCH(QString, minute);
        QFETCH(bool, due);
        QCOMPARE(autoEventStopDue(stopTime, lastWasStop, lamp, minute), due);
    }
};

QTEST_GUILESS_MAIN(AutoEventRulesTest)
#include "tst_auto_event_rules.moc"
