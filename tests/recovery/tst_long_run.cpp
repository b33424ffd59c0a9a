#include "failing_sources.h"
#include "running_program.h"

#include <QElapsedTimer>
#include <QFile>

using namespace pixlo;
using namespace pixlo::test;

// Days of unattended running in a compressed form: thousands of snaps
// through the real device must leave memory, open files and threads where
// they stood after the first few hundred.
class LongRunTest : public QObject {
    Q_OBJECT
private slots:
    void thousandsOfSnapsStayFlat() {
        const int snaps = qEnvironmentVariableIntValue("PIXLO_LONG_RUN_SNAPS") > 0
                              ? qEnvironmentVariableIntValue("PIXLO_LONG_RUN_SNAPS")
                              : 2000;
        const int warmUp = snaps / 10;
        RunningProgram program;
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        // Same Filename mode keeps the disk use to one picture.
        app.fileNameDialog().applyStoredNaming(0, "LONGRUN", 0);

        ProcessFootprint afterWarmUp;
        for (int i = 0; i < snaps; ++i) {
            QVERIFY2(program.snapAndWait(), qPrintable(QString("snap %1").arg(i)));
            if (i == warmUp)
                afterWarmUp = processFootprint();
        }
        const ProcessFootprint atEnd = processFootprint();
        qInfo("after %d snaps: %lld kB resident, %d threads, %d open files; at the end of %d: "
              "%lld kB, %d threads, %d open files",
              warmUp, afterWarmUp.residentKb, afterWarmUp.threads, afterWarmUp.descriptors, snaps,
              atEnd.residentKb, atEnd.threads, atEnd.descriptors);

        QVERIFY(program.messages.notices.isEmpty());
        QVERIFY(QFileInfo(program.path("LONGRUN.PCX")).size() > 0);
        QVERIFY(atEnd.descriptors <= afterWarmUp.descriptors);
        QVERIFY(atEnd.threads <= afterWarmUp.threads + 2);
        // A leak of even one small picture per snap would add far more.
        QVERIFY2(atEnd.residentKb - afterWarmUp.residentKb < 16 * 1024,
                 "resident memory kept growing after warm-up");
    }

    // A camera that is down overnight fails every snap for hours: a thousand
    // failures of each kind, the time-out shortened so they come quickly,
    // leave descriptors and threads where the first hundred left them, and
    // memory with no growth per snap.
    void thousandsOfFailedSnapsStayFlat_data() {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : FailingSources::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void thousandsOfFailedSnapsStayFlat() {
        QFETCH(QString, kind);
        const int failures = qEnvironmentVariableIntValue("PIXLO_LONG_RUN_FAILURES") > 0
                                 ? qEnvironmentVariableIntValue("PIXLO_LONG_RUN_FAILURES")
                                 : 1000;
        const int warmUp = failures / 10;
        FailingSources sources;
        Snappy device{SourceResolver(sources.launch(kind))};
        device.setGrabTimeout(20);

        // Counted once the sources let go are freed.
        auto settled = [&device] {
            // Sources still stopping after the wait show as a footprint that grew.
            (void)QTest::qWaitFor([&device] { return device.sourcesBeingStopped() == 0; }, 10000);
            return processFootprint();
        };
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(failSnaps(device, warmUp));
        const ProcessFootprint afterWarmUp = settled();
        QVERIFY(failSnaps(device, failures - 2 * warmUp));
        const ProcessFootprint beforeLast = settled();
        QString reason;
        QVERIFY(failSnaps(device, warmUp, &reason));
        const ProcessFootprint atEnd = settled();
        qInfo("%s: %d failures in %lld ms (%s); after %d: %lld kB, %d threads, %d descriptors; "
              "after %d: %lld kB, %d threads, %d descriptors; at the end: %lld kB, %d threads, %d "
              "descriptors",
              qPrintable(kind), failures, elapsed.elapsed(), qPrintable(reason), warmUp,
              afterWarmUp.residentKb, afterWarmUp.threads, afterWarmUp.descriptors,
              failures - warmUp, beforeLast.residentKb, beforeLast.threads, beforeLast.descriptors,
              atEnd.residentKb, atEnd.threads, atEnd.descriptors);
        // Descriptors and threads come back to where the first hundred left
        // them (a server's end of a connection closes once it sees the close,
        // an idle thread of GStreamer's pool ends by itself); memory grows by
        // no more than noise, and not at all over the last hundred.
        QCOMPARE(device.sourcesBeingStopped(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(processFootprint().descriptors <= afterWarmUp.descriptors, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(processFootprint().threads <= afterWarmUp.threads, 20000);
        QVERIFY2(atEnd.residentKb - beforeLast.residentKb < 512,
                 "resident memory grew over the last hundred failures");
        QVERIFY2(atEnd.residentKb - afterWarmUp.residentKb < 4 * 1024,
                 "resident memory kept growing after warm-up");
    }
};

QTEST_MAIN(LongRunTest)
#include "tst_long_run.moc"
