#include "running_program.h"

#include "app/snap_now_button.h"
#include "schedule/auto_events.h"
#include "text/clock.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

using namespace pixlo;
using namespace pixlo::test;

// A source that fails never locks the window or ends the run: each snap
// cycle ends within seconds, the user is told without a pile of modal boxes,
// nothing is written, and pictures come again once the source works.
class FailingSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void failingSourceRecovers_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("cannot start") << QByteArray("nosuchelement_xyz");
        QTest::newRow("stalls without frames")
            << QByteArray("videotestsrc is-live=true ! valve drop=true");
    }
    void failingSourceRecovers() {
        QFETCH(QByteArray, source);
        RunningProgram program(source);
        MainWindow &w = program.w();
        PixloApp &app = program.app();

        QVERIFY(program.snapAndWait());
        QVERIFY(program.snapAndWait());
        QVERIFY(program.pictures().isEmpty());
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(program.messages.notices.size(), 2);
        QVERIFY(program.messages.shown.isEmpty()); // no modal box
        QVERIFY(w.isRunActive());

        program.useSource(QByteArray());
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), QStringList{"PX_00000.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
    }

    // An abort that meets a grab a slow source has not yet answered ends that
    // snap cycle as a failed snap does, later, with the run as the abort's
    // caller left it.
    void abortDuringASlowGrabEndsTheCycle_data() {
        QTest::addColumn<bool>("stopTime");
        QTest::newRow("STOP during a timed snap") << false;
        QTest::newRow("stop time during a delayed SNAP NOW") << true;
    }
    void abortDuringASlowGrabEndsTheCycle() {
        QFETCH(bool, stopTime);
        RunningProgram program("videotestsrc is-live=true ! video/x-raw,framerate=1/2");
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        QSignalSpy failures(program.snappy.get(), &CaptureDevice::snapFailed);
        if (stopTime) {
            w.AE_stop->setText(hourMinuteText(program.clock.timeOfDay()));
            w.AE_timer->stop(); // its tick is given by hand
            app.snapNow().selectDelayOption();
            app.snapNow().press();
            app.snapNow().release();
            QVERIFY(w.isRunActive());
            app.autoEvents().tick();
        } else {
            w.tonext->setText("1");
            app.autoRun().tick();
            app.autoRun().stop();
        }
        QVERIFY(!w.isRunActive());
        QVERIFY(failures.isEmpty()); // never inside the call
        QVERIFY(!w.STARTEVENT->isEnabled());

        QTRY_VERIFY(w.STARTEVENT->isEnabled());
        QVERIFY(w.SNAPNOW->isEnabled() && w.MNU_file->menuAction()->isEnabled());
        QCOMPARE(failures.size(), 1);
        QVERIFY(!w.isRunActive());
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.tonext->text().isEmpty());
        QVERIFY(program.pictures().isEmpty());
        QCOMPARE(program.messages.notices.size(), 1);
        QVERIFY(program.messages.shown.isEmpty());
    }

    void sourceThatEndsIsStartedAgain_data() {
        QTest::addColumn<bool>("closedBetweenSnaps");
        QTest::newRow("snaps far apart") << true;
        QTest::newRow("snaps back to back") << false;
    }
    void sourceThatEndsIsStartedAgain() {
        QFETCH(bool, closedBetweenSnaps);
        // A short "tape": a few frames, then the end of the stream.
        RunningProgram program("videotestsrc num-buffers=3");
        for (int i = 0; i < 4; ++i) {
            QVERIFY(program.snapAndWait());
            if (closedBetweenSnaps)
                QTRY_VERIFY_WITH_TIMEOUT(!program.snappy->isSourceOpen(), 10000);
        }
        // A snap may meet the end of the tape, but the next one starts it again.
        QVERIFY(program.pictures().size() >= 2);
        QVERIFY(program.snapAndWait());
        QVERIFY(program.window->isRunActive());
    }
};

QTEST_MAIN(FailingSourcesTest)
#include "tst_failing_sources.moc"
