#include "recovery_fixture.h"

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
        MainWindow &w = *program.window;

        QVERIFY(program.snapAndWait());
        QVERIFY(program.snapAndWait());
        QVERIFY(program.pictures().isEmpty());
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(program.messages.notices.size(), 2);
        QVERIFY(program.messages.shown.isEmpty()); // no modal box
        QVERIFY(w.isRunActive());

        RunningProgram::setSource(QByteArray());
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), QStringList{"PX_00000.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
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
                QTRY_VERIFY_WITH_TIMEOUT(!program.device->isSourceOpen(), 10000);
        }
        // A snap may meet the end of the tape, but the next one starts it again.
        QVERIFY(program.pictures().size() >= 2);
        QVERIFY(program.snapAndWait());
        QVERIFY(program.window->isRunActive());
    }
};

QTEST_MAIN(FailingSourcesTest)
#include "tst_failing_sources.moc"
