#include "app/picture_log.h"
#include "app/snap_cycle.h"
#include "settings/extra_options.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QDateTime kTime(QDate(2026, 3, 8), QTime(14, 5, 9));

// A log in a fresh program directory, at a fixed time, whose standard-error
// lines are kept.
struct LogFixture {
    QTemporaryDir dir;
    QStringList errorLines;
    PictureLog log{dir.path() + QLatin1Char('/'), nullptr,
                   [this](const QString &line) { errorLines << line; }, [] { return kTime; }};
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
                               << "2026-03-08 14:05:09 saved /pictures/PX_00001.PCX";
        QTest::newRow("failed") << false << "no frame within 3 s"
                                << "2026-03-08 14:05:09 failed: no frame within 3 s";
        // A notice's lines, joined by CR, stay on the record's one line.
        QTest::newRow("failed, several lines")
            << false << "The picture could not be saved:\rNo space left on device\r\n"
            << "2026-03-08 14:05:09 failed: The picture could not be saved: No space left on "
               "device";
    }
    void oneLinePerRecord() {
        QFETCH(bool, saved);
        QFETCH(QString, text);
        QFETCH(QString, line);
        LogFixture f;
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        QCOMPARE(f.errorLines, QStringList{QStringLiteral("pixlo: ") + line});
        QVERIFY(!QFile::exists(f.logPath())); // the file only when asked for

        f.log.setWriteToFile(true);
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        saved ? f.log.pictureSaved(text) : f.log.snapFailed(text);
        QCOMPARE(readFile(f.logPath()), (line + '\n' + line + '\n').toUtf8());
    }

    // Past the size limit the log moves to pixlo.log.1, replacing an older
    // one, and starts again; lines are never split between the two.
    void rotatesAtTheLimit() {
        LogFixture f;
        f.log.setWriteToFile(true);
        QVERIFY(writeFile(f.logPath() + ".1", "oldest\n"));
        QVERIFY(makeSparseFile(f.logPath(), PictureLog::kRotateBytes - 10, "full\n"));
        f.log.pictureSaved(QStringLiteral("/p/PX_00002.PCX"));
        QCOMPARE(QFileInfo(f.logPath() + ".1").size(), PictureLog::kRotateBytes - 10);
        QVERIFY(readFile(f.logPath() + ".1").startsWith("full\n"));
        QCOMPARE(readFile(f.logPath()), QByteArray("2026-03-08 14:05:09 saved /p/PX_00002.PCX\n"));

        // Below the limit the file just grows.
        f.log.pictureSaved(QStringLiteral("/p/PX_00003.PCX"));
        QCOMPARE(readFile(f.logPath()).count('\n'), 2);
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
        QVERIFY(QFile::remove(dir.filePath("pixlo-options.ini")));
        QVERIFY(QDir(dir.path()).mkdir("pixlo-options.ini"));
        QString error;
        QVERIFY(!ExtraOptions(programDir).setWriteLogFile(true, &error));
        QVERIFY(error.contains("pixlo-options.ini"));
    }

    // The window: the Options menu item turns the file on and keeps that in
    // pixlo-options.ini across a restart, pixlo.ini keeping its 37 lines; a
    // saved picture, a failed save and a failed grab each leave a line.
    void windowLogsItsSnaps() {
        WindowFixture f;
        MainWindow &w = f.w();
        QCOMPARE(w.Options->actions().last(), w.MNU_LOG);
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
