#include "core/extra_options.h"
#include "core/picture_log.h"
#include "core/snap_controller.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QDateTime kTime(QDate(2026, 3, 8), QTime(14, 5, 9), Qt::OffsetFromUTC, 3600);

// A log in a fresh program directory, at a fixed time, whose standard-error
// lines are kept as the journal gets them, with their priorities.
struct LogFixture {
    QTemporaryDir dir;
    QStringList errorLines;
    PictureLog log{dir.path() + QLatin1Char('/'), nullptr,
                   [this](LogPriority priority, const QString &line) {
                       errorLines << priorityPrefix(priority, true) + line;
                   },
                   [] { return kTime; }};
    QString logPath() const { return dir.filePath(QStringLiteral("pixlo.log")); }
};

void snapNow(MainWindow &w) {
    QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
    QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
}

} // namespace

class PictureLogTest : public QObject {
    Q_OBJECT
private slots:
    void oneLinePerRecord_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("saved") << true << "/pictures/PX_00001.PCX"
                               << "2026-03-08T14:05:09+01:00 saved /pictures/PX_00001.PCX";
        QTest::newRow("failed") << false << "no frame within 3 s"
                                << "2026-03-08T14:05:09+01:00 failed: no frame within 3 s";
        // A notice's lines, joined by CR, stay on the record's one line.
        QTest::newRow("failed, several lines")
            << false << "The picture could not be saved:\rNo space left on device\r\n"
            << "2026-03-08T14:05:09+01:00 failed: The picture could not be saved: No space left "
               "on device";
    }
    void oneLinePerRecord() {
        QFETCH(bool, saved);
        QFETCH(QString, text);
        QFETCH(QString, line);
        LogFixture f;
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        // Pictures and failures have their own priorities in the journal.
        QCOMPARE(f.errorLines,
                 QStringList{(saved ? QStringLiteral("<6>pixlo: ") : QStringLiteral("<3>pixlo: ")) +
                             line});
        QVERIFY(!QFile::exists(f.logPath())); // the file only when asked for

        f.log.setWriteToFile(true);
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        QCOMPARE(readFile(f.logPath()), (line + '\n' + line + '\n').toUtf8());
    }

    // Past the size limit the log moves to pixlo.log.1, replacing an older
    // one (or a link put there, never written through), and starts again;
    // lines are never split between the two.
    void rotatesAtTheLimit_data() {
        QTest::addColumn<bool>("linkAtOlder");
        QTest::newRow("older log") << false;
        QTest::newRow("link at the older name") << true;
    }
    void rotatesAtTheLimit() {
        QFETCH(bool, linkAtOlder);
        LogFixture f;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.txt");
        f.log.setWriteToFile(true);
        QVERIFY(writeFile(linkAtOlder ? victim : f.logPath() + ".1", "oldest\n"));
        if (linkAtOlder)
            QVERIFY(QFile::link(victim, f.logPath() + ".1"));
        QVERIFY(makeSparseFile(f.logPath(), PictureLog::kRotateBytes - 10, "full\n"));
        f.log.pictureSaved(QStringLiteral("/p/PX_00002.PCX"));
        QVERIFY(!QFileInfo(f.logPath() + ".1").isSymLink());
        QCOMPARE(QFileInfo(f.logPath() + ".1").size(), PictureLog::kRotateBytes - 10);
        QVERIFY(readFile(f.logPath() + ".1").startsWith("full\n"));
        QCOMPARE(readFile(f.logPath()),
                 QByteArray("2026-03-08T14:05:09+01:00 saved /p/PX_00002.PCX\n"));
        if (linkAtOlder)
            QCOMPARE(readFile(victim), QByteArray("oldest\n"));

        // Below the limit the file just grows.
        f.log.pictureSaved(QStringLiteral("/p/PX_00003.PCX"));
        QCOMPARE(readFile(f.logPath()).count('\n'), 2);
    }

    // What stands at pixlo.log and is not a regular file is neither followed
    // nor waited on: the record returns at once, says once on standard error
    // that pixlo.log cannot be written, and leaves it, and whatever a link
    // leads to, as it was.
    void onlyARegularFileIsAppendedTo_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("FIFO no one reads") << "fifo";
        QTest::newRow("FIFO someone reads") << "read fifo";
    }
    void onlyARegularFileIsAppendedTo() {
        QFETCH(QString, kind);
        LogFixture f;
        QTemporaryDir outside;
        const QString victim = outside.filePath("victim.txt");
        int reader = -1;
        if (kind.endsWith("fifo")) {
            QVERIFY(makeFifo(f.logPath()));
            if (kind == "read fifo")
                reader = ::open(QFile::encodeName(f.logPath()).constData(), O_RDONLY | O_NONBLOCK);
        } else {
            if (kind == "link")
                QVERIFY(writeFile(victim, "the user's own file\n"));
            QVERIFY(QFile::link(victim, f.logPath()));
        }
        f.log.setWriteToFile(true);
        f.log.pictureSaved(QStringLiteral("/p/A.PCX"));
        f.log.pictureSaved(QStringLiteral("/p/B.PCX"));

        QCOMPARE(f.errorLines.size(), 3);
        QVERIFY2(f.errorLines[1].startsWith("<4>") &&
                     f.errorLines[1].contains(f.logPath() + " cannot be written"),
                 qPrintable(f.errorLines[1]));
        if (kind.endsWith("fifo")) {
            char byte = 0;
            if (reader >= 0) {
                QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // nothing was written into it
                ::close(reader);
            }
            struct stat status {};
            QCOMPARE(::lstat(QFile::encodeName(f.logPath()).constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        } else {
            QVERIFY(QFileInfo(f.logPath()).isSymLink());
            QCOMPARE(QFileInfo::exists(victim), kind == "link");
            if (kind == "link")
                QCOMPARE(readFile(victim), QByteArray("the user's own file\n"));
        }
    }

    // A log file that cannot be written is said once on standard error; the
    // records go on there.
    void unwritableFileIsSaidOnce() {
        LogFixture f;
        f.log.setWriteToFile(true);
        QVERIFY(QDir(f.dir.path()).mkdir("pixlo.log")); // root ignores permission bits
        f.log.pictureSaved(QStringLiteral("/p/A.PCX"));
        f.log.pictureSaved(QStringLiteral("/p/B.PCX"));
        QCOMPARE(f.errorLines.size(), 3);
        QVERIFY(f.errorLines[1].contains("pixlo.log cannot be written"));
        QVERIFY(f.errorLines[2].endsWith("saved /p/B.PCX"));
    }

    void extraOptionsKeepTheLogChoice() {
        QTemporaryDir dir;
        const QString programDir = dir.path() + QLatin1Char('/');
        QVERIFY(!ExtraOptions(programDir).writeLogFile()); // no file: off
        QVERIFY(ExtraOptions(programDir).setWriteLogFile(true));
        QVERIFY(ExtraOptions(programDir).writeLogFile());
        QVERIFY(readFile(dir.filePath("pixlo-options.ini")).contains("WriteLogFile=true"));
        // Other options in the file are kept.
        QVERIFY(writeFile(dir.filePath("pixlo-options.ini"),
                          "[Log]\nWriteLogFile=true\n[Other]\nKept=1\n"));
        QVERIFY(ExtraOptions(programDir).setWriteLogFile(false));
        QVERIFY(!ExtraOptions(programDir).writeLogFile());
        QVERIFY(readFile(dir.filePath("pixlo-options.ini")).contains("Kept=1"));
    }

    // The file is read once, at the first question: the options are
    // answered from that reading even when something else has come to stand
    // at the name since (a FIFO, which a new reading refuses). A write reads
    // the file anew, keeping what another writer put there, and the same
    // object then answers with what it wrote.
    void extraOptionsAreReadOnce() {
        QTemporaryDir dir;
        const QString programDir = dir.path() + QLatin1Char('/');
        const QString path = dir.filePath("pixlo-options.ini");
        QVERIFY(writeFile(path, "[Log]\nWriteLogFile=true\n[Names]\nPattern=A_%Y\n"));
        ExtraOptions options(programDir);
        QVERIFY(options.writeLogFile());

        QVERIFY(QFile::remove(path));
        QVERIFY(makeFifo(path));
        QString problem;
        QCOMPARE(options.value("Names/Pattern", QString(), &problem).toString(), "A_%Y");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!ExtraOptions(programDir).writeLogFile(&problem));
        QVERIFY2(problem.contains("not a regular file"), qPrintable(problem));

        QVERIFY(QFile::remove(path));
        QVERIFY(writeFile(path, "[Log]\nWriteLogFile=false\n[Other]\nKept=1\n"));
        QVERIFY(options.setValues({{"Names/Pattern", "B_%Y"}}));
        QVERIFY(!options.writeLogFile());
        QCOMPARE(options.value("Names/Pattern", QString()).toString(), "B_%Y");
        QCOMPARE(options.value("Other/Kept", 0).toInt(), 1);
        QCOMPARE(ExtraOptions(programDir).value("Names/Pattern", QString()).toString(), "B_%Y");
    }

    // What stands at pixlo-options.ini and is not a regular file of a sane
    // size is not read (never waited on, never followed, never read whole):
    // the options are off, the reason names the file, and a change of
    // option is refused rather than overwrite it.
    void oddOptionsFileIsLeftAsItIs_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("directory") << "directory"
                                   << "directory";
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("link to options") << "link"
                                         << "symbolic link";
        QTest::newRow("200 MB") << "huge"
                                << "larger than";
    }
    void oddOptionsFileIsLeftAsItIs() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QTemporaryDir outside;
        const QString programDir = dir.path() + QLatin1Char('/');
        const QString path = dir.filePath("pixlo-options.ini");
        const QString elsewhere = outside.filePath("options.ini");
        const QByteArray on("[Log]\nWriteLogFile=true\n");
        const qint64 huge = qint64(200) << 20;
        if (kind == "directory") {
            QVERIFY(QDir(dir.path()).mkdir("pixlo-options.ini"));
        } else if (kind == "fifo") {
            QVERIFY(makeFifo(path));
        } else if (kind == "link") {
            QVERIFY(writeFile(elsewhere, on));
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            QVERIFY(makeSparseFile(path, huge, on));
        }

        QString problem;
        QVERIFY(!ExtraOptions(programDir).writeLogFile(&problem));
        QVERIFY2(problem.contains(path) && problem.contains(reason), qPrintable(problem));
        QString error;
        QVERIFY(!ExtraOptions(programDir).setWriteLogFile(false, &error));
        QVERIFY2(error.contains(path) && error.contains(reason), qPrintable(error));

        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        if (kind == "directory")
            QVERIFY(S_ISDIR(status.st_mode));
        else if (kind == "fifo")
            QVERIFY(S_ISFIFO(status.st_mode));
        else if (kind == "link")
            QVERIFY(S_ISLNK(status.st_mode) && readFile(elsewhere) == on);
        else
            QVERIFY(S_ISREG(status.st_mode) && status.st_size == huge);
    }

    // The window: the Options menu item turns the file on and keeps that in
    // pixlo-options.ini across a restart, pixlo.ini keeping its 37 lines; a
    // saved picture, a failed save and a failed grab each leave a line.
    void windowLogsItsSnaps() {
        WindowFixture f;
        MainWindow &w = f.w();
        const QList<QAction *> options = w.Options->actions();
        QCOMPARE(options.indexOf(w.MNU_LOG), options.indexOf(w.MNU_STORAGE) - 1);
        QCOMPARE(w.MNU_LOG->text(), QStringLiteral("Write Log File"));
        QVERIFY(w.MNU_LOG->isCheckable() && !w.MNU_LOG->isChecked());
        w.MNU_LOG->trigger();
        QVERIFY(QFile::exists(f.path("pixlo-options.ini")));
        f.restart();
        QVERIFY(f.w().MNU_LOG->isChecked());
        QCOMPARE(readFile(f.path("pixlo.ini")).count("\r\n"), 37);

        f.device.autoDeliver = false;
        snapNow(f.w());
        f.saveSnappedPicture();
        QVERIFY(!f.device.savedFiles.isEmpty());
        f.device.saveError = QStringLiteral("No space left on device");
        snapNow(f.w());
        f.saveSnappedPicture();
        snapNow(f.w());
        f.device.failSnap(QStringLiteral("no frame within 3 s"));

        const QList<QByteArray> lines = readFile(f.path("pixlo.log")).split('\n');
        QCOMPARE(lines.size(), 4); // three lines and the end of the last
        QVERIFY(lines[0].endsWith(" saved " + f.device.savedFiles.first().toUtf8()));
        QVERIFY(lines[1].contains(" failed: ") && lines[1].endsWith("No space left on device"));
        QVERIFY(lines[2].endsWith(" failed: no frame within 3 s"));
    }
};

QTEST_MAIN(PictureLogTest)
#include "tst_picture_log.moc"
