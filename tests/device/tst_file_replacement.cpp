#include "device/file_replacement.h"
#include "test_files.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

QStringList everything(const QString &directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A writer killed (SIGKILL: no handler runs) after it has written part of a
// replacement for path, before its commit.
bool killedWhileWriting(const QString &path) {
    const pid_t child = ::fork();
    if (child == 0) {
        FileReplacement file(path);
        const QByteArray half(64 * 1024, 'h');
        if (file.begin(nullptr) && file.append(half.constData(), half.size(), nullptr))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

} // namespace

class FileReplacementTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FileReplacement::setUnnamedFilesAllowed(true); }

    // A writer killed halfway leaves the name as it was and nothing a glob of
    // the pictures' names takes: nothing at all where the file system makes
    // files without a name; else one hidden file, which the next start
    // removes.
    void aKillLeavesOnlyWholeFiles_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new name") << true << false;
        QTest::newRow("over a picture") << true << true;
        QTest::newRow("new name, hidden file") << false << false;
        QTest::newRow("over a picture, hidden file") << false << true;
    }
    void aKillLeavesOnlyWholeFiles() {
        QFETCH(bool, unnamed);
        QFETCH(bool, replacing);
        FileReplacement::setUnnamedFilesAllowed(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00003.PNG"));
        if (replacing)
            QVERIFY(writeFile(path, "whole"));
        QVERIFY(killedWhileWriting(path));

        const QStringList before = replacing ? QStringList{"PX_00003.PNG"} : QStringList{};
        QCOMPARE(QDir(dir.path()).entryList({"PX_*"}, QDir::AllEntries | QDir::Hidden), before);
        if (replacing)
            QCOMPARE(readFile(path), QByteArray("whole"));
        QCOMPARE(everything(dir.path()).size(), before.size() + (unnamed ? 0 : 1));
        QCOMPARE(removeStaleTemporaries(dir.path()), unnamed ? 0 : 1);
        QCOMPARE(everything(dir.path()), before);
    }

    // The start-up clean removes only the hidden files of writers that are
    // gone: a live writer's stays and still commits, and nothing else of the
    // directory is touched, whatever its name looks like.
    void staleTemporariesOnlyAreRemoved() {
        QTemporaryDir dir;
        const QString stale = dir.filePath(QStringLiteral(".PX_00001.PCX.pixlo-AbC123"));
        QVERIFY(writeFile(stale, "half"));
        const QStringList others{".PX_00001.PCX.AbC123", "PX_00001.PCX.AbC123", "pixlo.ini.AbC123",
                                 ".pixlo.ini.pixlo-toolong1", ".PX_00002.PCX.pixlo-Ab-123"};
        for (const QString &name : others)
            QVERIFY(writeFile(dir.filePath(name), "someone else's"));
        QVERIFY(QDir(dir.path()).mkdir(".PX_00003.PCX.pixlo-Dir123"));
        QVERIFY(QFile::link(stale, dir.filePath(".PX_00004.PCX.pixlo-Lnk123")));

        FileReplacement::setUnnamedFilesAllowed(false);
        FileReplacement live(dir.filePath(QStringLiteral("PX_00005.PCX")));
        QString reason;
        QVERIFY2(live.begin(&reason), qPrintable(reason));
        QVERIFY(live.append("whole", 5, &reason));

        QCOMPARE(removeStaleTemporaries(dir.path()), 1);
        QVERIFY(!QFileInfo::exists(stale));
        QStringList left = everything(dir.path());
        const QStringList liveFile = left.filter(QRegularExpression("^\\.PX_00005\\.PCX\\.pixlo-"));
        QCOMPARE(liveFile.size(), 1);
        QStringList expected = others + QStringList{".PX_00003.PCX.pixlo-Dir123",
                                                    ".PX_00004.PCX.pixlo-Lnk123", liveFile.first()};
        expected.sort();
        QCOMPARE(left, expected);

        QVERIFY2(live.commit(&reason), qPrintable(reason));
        QCOMPARE(readFile(dir.filePath("PX_00005.PCX")), QByteArray("whole"));
        QVERIFY(!QFileInfo::exists(dir.filePath(liveFile.first())));
    }

    // Over an existing file the unnamed file goes through a hidden name of
    // its own: the lock it holds keeps a clean at that moment away.
    void aCommitOverAFileLeavesNothingElse_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("unnamed") << true;
        QTest::newRow("hidden") << false;
    }
    void aCommitOverAFileLeavesNothingElse() {
        QFETCH(bool, unnamed);
        FileReplacement::setUnnamedFilesAllowed(unnamed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pixlo.ini"));
        QVERIFY(writeFile(path, "old"));
        QString reason;
        QVERIFY2(replaceFileWith(path, "new", &reason), qPrintable(reason));
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(everything(dir.path()), QStringList{"pixlo.ini"});
    }
};

QTEST_GUILESS_MAIN(FileReplacementTest)
#include "tst_file_replacement.moc"
