#include "running_program.h"

#include <QFile>

using namespace pixlo;
using namespace pixlo::test;

namespace {

struct ProcessFootprint {
    qint64 residentKb = 0;
    int threads = 0;
    int openFiles = 0;
};

ProcessFootprint footprint() {
    ProcessFootprint result;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                result.residentKb = line.mid(6).trimmed().split(' ').first().toLongLong();
            else if (line.startsWith("Threads:"))
                result.threads = line.mid(8).trimmed().toInt();
        }
    }
    result.openFiles = QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System).size();
    return result;
}

} // namespace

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
                afterWarmUp = footprint();
        }
        const ProcessFootprint atEnd = footprint();
        qInfo("after %d snaps: %lld kB resident, %d threads, %d open files; at the end of %d: "
              "%lld kB, %d threads, %d open files",
              warmUp, afterWarmUp.residentKb, afterWarmUp.threads, afterWarmUp.openFiles, snaps,
              atEnd.residentKb, atEnd.threads, atEnd.openFiles);

        QVERIFY(program.messages.notices.isEmpty());
        QVERIFY(QFileInfo(program.path("LONGRUN.PCX")).size() > 0);
        QVERIFY(atEnd.openFiles <= afterWarmUp.openFiles);
        QVERIFY(atEnd.threads <= afterWarmUp.threads + 2);
        // A leak of even one small picture per snap would add far more.
        QVERIFY2(atEnd.residentKb - afterWarmUp.residentKb < 16 * 1024,
                 "resident memory kept growing after warm-up");
    }
};

QTEST_MAIN(LongRunTest)
#include "tst_long_run.moc"
