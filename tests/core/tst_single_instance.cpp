#include "core/single_instance.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    // Whatever a lock that no running Pixlo holds left at the name (a killed
    // one's file, garbage, nothing, or what someone planted), the directory
    // is claimed: a link is replaced, never followed, and a FIFO never
    // waited on. The lock file goes with the claim.
    void claimsWhatNoPixloHolds_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("killed Pixlo's file") << "stale";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("FIFO") << "fifo";
    }
    void claimsWhatNoPixloHolds() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString lock = dir.filePath(SingleInstance::lockFileName());
        const QString victim = outside.filePath("victim.txt");
        if (kind == "stale")
            QVERIFY(writeFile(lock, "2147483646\npixlo\nhost\n"));
        else if (kind == "garbage")
            QVERIFY(writeFile(lock, QByteArray(5000, '\xff')));
        else if (kind == "empty")
            QVERIFY(writeFile(lock, QByteArray()));
        else if (kind == "fifo")
            QVERIFY(makeFifo(lock));
        else
            QVERIFY(QFile::link(victim, lock));
        if (kind == "link")
            QVERIFY(writeFile(victim, "the user's own file\n"));

        {
            SingleInstance instance(dir.path());
            QCOMPARE(instance.claim(), SingleInstance::Claim::Held);
            const QFileInfo held(lock);
            QVERIFY(held.isFile() && !held.isSymLink());
            QCOMPARE(readFile(lock), QByteArray::number(qint64(::getpid())) + '\n');
        }
        QVERIFY(!QFileInfo(lock).exists() && !QFileInfo(lock).isSymLink());
        QCOMPARE(QFileInfo::exists(victim), kind == "link");
        if (kind == "link")
            QCOMPARE(readFile(victim), QByteArray("the user's own file\n"));
    }

    // A lock held is respected, with the holder's process id, until its
    // holder lets go; then the next claim succeeds.
    void heldLockKeepsTheNextOneOut() {
        QTemporaryDir dir;
        SingleInstance first(dir.path());
        QCOMPARE(first.claim(), SingleInstance::Claim::Held);
        const QByteArray before = readFile(dir.filePath(SingleInstance::lockFileName()));

        SingleInstance second(dir.path());
        QCOMPARE(second.claim(), SingleInstance::Claim::AlreadyRunning);
        QVERIFY2(second.message().contains(QStringLiteral("already running in %1 (process %2)")
                                               .arg(QDir::toNativeSeparators(dir.path()))
                                               .arg(::getpid())),
                 qPrintable(second.message()));
        QCOMPARE(readFile(dir.filePath(SingleInstance::lockFileName())), before);

        first.release();
        QCOMPARE(second.claim(), SingleInstance::Claim::Held);
    }

    // A directory at the lock's name cannot be replaced: the program runs
    // unguarded, and the message names what stands in the way.
    void directoryAtTheNameLeavesItUnguarded() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("pixlo.lock/inside"));
        SingleInstance instance(dir.path());
        QCOMPARE(instance.claim(), SingleInstance::Claim::Unguarded);
        QVERIFY2(instance.message().contains(dir.filePath("pixlo.lock") + ": it is a directory"),
                 qPrintable(instance.message()));
        QVERIFY(QFileInfo::exists(dir.filePath("pixlo.lock/inside")));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
