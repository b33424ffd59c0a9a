#include "device/snappy.h"
#include "failing_sources.h"

#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

// A camera that is down overnight fails every snap: each failure must give
// back every descriptor and thread its source took, however it failed.
class SourceLeaksTest : public QObject {
    Q_OBJECT
private slots:
    void failedSnapsGiveBackWhatTheyTook_data() {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : FailingSources::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void failedSnapsGiveBackWhatTheyTook() {
        QFETCH(QString, kind);
        FailingSources sources;
        Snappy device{SourceResolver(sources.launch(kind))};
        // Short, so that many failures come quickly: these sources never give
        // a frame, however long the wait.
        device.setGrabTimeout(100);

        // The first failures load plug-ins and start GStreamer's own threads.
        QString reason;
        QVERIFY(failSnaps(device, 5, &reason));
        QVERIFY2(!reason.contains("has no element"), qPrintable(reason)); // the source was made
        QTRY_COMPARE(device.sourcesBeingStopped(), 0);
        const ProcessFootprint before = processFootprint();

        QVERIFY(failSnaps(device, 30));
        QTRY_COMPARE(device.sourcesBeingStopped(), 0);
        // Counted once things closing by themselves have closed (the server's
        // end of a connection, an idle thread of GStreamer's pool).
        QTRY_VERIFY2_WITH_TIMEOUT(processFootprint().descriptors <= before.descriptors,
                                  qPrintable(QString("%1 descriptors before, %2 after")
                                                 .arg(before.descriptors)
                                                 .arg(processFootprint().descriptors)),
                                  20000);
        QTRY_VERIFY2_WITH_TIMEOUT(processFootprint().threads <= before.threads,
                                  qPrintable(QString("%1 threads before, %2 after")
                                                 .arg(before.threads)
                                                 .arg(processFootprint().threads)),
                                  20000);
    }
};

QTEST_MAIN(SourceLeaksTest)
#include "tst_source_leaks.moc"
