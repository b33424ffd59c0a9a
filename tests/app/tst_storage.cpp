#include "app/storage_keeper.h"
#include "core/extra_options.h"
#include "core/picture_log.h"
#include "core/storage_options.h"
#include "options/storage_dialog.h"
#include "running_program.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QtTest>

#include <utime.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A picture of the program's, daysOld days old.
bool plantPicture(const QString &path, double daysOld, int bytes = 1000) {
    if (!writeFile(path, QByteArray(bytes, 'p')))
        return false;
    const time_t when = time(nullptr) - time_t(daysOld * 24 * 60 * 60);
    const struct utimbuf times { when, when };
    return ::utime(QFile::encodeName(path).constData(), &times) == 0;
}

QStringList logLines(const QString &path, const QString &containing) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(containing))
            lines << line;
    return lines;
}

// The program restarted with these lines in pixlo-options.ini (the log file
// on), running at a one-second interval.
void restartWithOptions(RunningProgram &program, const QByteArray &storageLines) {
    QVERIFY(writeFile(program.path(ExtraOptions::fileName()),
                      "[Log]\nWriteLogFile=true\n[Storage]\n" + storageLines));
    program.restart();
    program.app().runState().setInterval("1");
    program.app().autoRun().start();
}

} // namespace

class StorageTest : public QObject {
    Q_OBJECT
private slots:
    // The rule runs at start and after each save, takes only the program's
    // own pictures, oldest first, and logs each removal.
    void retentionAtStartAndAfterEachSave() {
        RunningProgram program;
        program.app().autoRun().stop();
        QVERIFY(plantPicture(program.path("PX_00090.PCX"), 30));
        QVERIFY(plantPicture(program.path("PX_00091.PCX"), 20));
        QVERIFY(plantPicture(program.path("PX_00092.PCX"), 10));
        QVERIFY(plantPicture(program.path("AB_00001.PCX"), 40)); // another prefix
        QVERIFY(plantPicture(program.path("PX_00003.txt"), 40)); // another extension
        restartWithOptions(program, "Keep=pictures\nKeepAmount=2\n");

        // At start the oldest of three goes: two are kept.
        QVERIFY(program.app().storageKeeper().waitForDone());
        QTRY_VERIFY(!QFileInfo::exists(program.path("PX_00090.PCX")));
        QVERIFY(QFileInfo::exists(program.path("PX_00091.PCX")));

        for (int snap = 0; snap < 3; ++snap)
            QVERIFY(program.snapAndWait());
        QVERIFY(program.app().storageKeeper().waitForDone());
        QTRY_COMPARE(QDir(program.dir.path()).entryList({"PX_*"}, QDir::Files, QDir::Name),
                     (QStringList{"PX_00001.PCX", "PX_00002.PCX", "PX_00003.txt"}));
        QVERIFY(QFileInfo::exists(program.path("AB_00001.PCX")));
        const QString log = program.path(PictureLog::fileName());
        // Oldest first by time, not by name: the planted ones, then the
        // first of this run.
        QTRY_COMPARE(logLines(log, QStringLiteral(" removed ")).size(), 4);
        const QStringList removed = logLines(log, QStringLiteral(" removed "));
        QVERIFY2(removed[0].endsWith("PX_00090.PCX (keep at most 2 pictures)"),
                 qPrintable(removed[0]));
        QVERIFY(removed[1].contains("PX_00091.PCX"));
        QVERIFY(removed[2].contains("PX_00092.PCX"));
        QVERIFY(removed[3].contains("PX_00000.PCX"));
    }

    // With 10,000 of the program's pictures in the directory a save does
    // not read it again: the list made at start takes each save in, and
    // removals come from it.
    void saveWithManyPicturesDoesNotScan() {
        RunningProgram program;
        program.app().autoRun().stop();
        for (int i = 1; i <= 10000; ++i)
            QVERIFY(writeFile(program.path(QString("PX_%1.PCX").arg(10000 + i)), "p"));
        restartWithOptions(program, "Keep=pictures\nKeepAmount=10001\n");
        StorageKeeper &keeper = program.app().storageKeeper();
        // The first save may read it again: the start's reading came right
        // after the planting, within the file system's clock's grain.
        QVERIFY(program.snapAndWait());
        QVERIFY(keeper.waitForDone());
        const int scans = keeper.directoryScans();
        QVERIFY(scans >= 1);
        for (int snap = 0; snap < 3; ++snap) {
            QVERIFY(program.snapAndWait());
            QVERIFY(keeper.waitForDone());
        }
        QCOMPARE(keeper.directoryScans(), scans);
        // Still kept to the rule: the three oldest went.
        QTRY_COMPARE(QDir(program.dir.path()).entryList({"PX_*"}, QDir::Files).size(), 10001);
        QVERIFY(!QFileInfo::exists(program.path("PX_10001.PCX")));
    }

    // A volume with less free space than the guard: the first refused save
    // is told (one notice, one log line), the run goes on without telling
    // the next ones, and the first save that fits says that saving resumed.
    void guardRefusalToldOnceAndRunGoesOn() {
        RunningProgram program;
        restartWithOptions(program, "FreeSpaceGuardMB=1000000000\nKeep=days\nKeepAmount=1\n");
        const QString log = program.path(PictureLog::fileName());
        // Aged past the rule since the start: a refused save runs the rule.
        QVERIFY(plantPicture(program.path("PX_00050.PCX"), 2));
        for (int snap = 0; snap < 3; ++snap)
            QVERIFY(program.snapAndWait());
        QTRY_VERIFY(!QFileInfo::exists(program.path("PX_00050.PCX")));
        QVERIFY(program.app().runState().isRunActive());
        QCOMPARE(program.messages.notices.size(), 1);
        QVERIFY(program.messages.notices.first().text.contains("free-space guard"));
        QCOMPARE(logLines(log, QStringLiteral("failed:")).size(), 1);
        QCOMPARE(QDir(program.dir.path()).entryList({"PX_*"}, QDir::Files), QStringList());

        program.app().device().setFreeSpaceGuardMb(0); // the space is back
        QVERIFY(program.snapAndWait());
        QCOMPARE(QDir(program.dir.path()).entryList({"PX_*"}, QDir::Files),
                 QStringList{"PX_00000.PCX"});
        const QStringList resumed = logLines(log, QStringLiteral("saving resumed"));
        QCOMPARE(resumed.size(), 1);
        QVERIFY2(resumed.first().contains("(3 pictures skipped)"), qPrintable(resumed.first()));
        QCOMPARE(program.messages.notices.size(), 1);
    }

    // Options / Storage...: the item follows the other options; the dialog
    // shows what the rule would remove before OK, and OK puts the rule in
    // force and in pixlo-options.ini.
    void storageDialogPreviewsAndSetsTheRule() {
        WindowFixture fixture;
        const QList<QAction *> options = fixture.w().Options->actions();
        QCOMPARE(options.last(), fixture.w().MNU_STORAGE);
        QCOMPARE(fixture.w().MNU_STORAGE->text(), QString("&Storage..."));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(plantPicture(fixture.path(QString("PX_%1.JPG").arg(i, 5, 10, QChar('0'))),
                                 9.5 - i, 300 * 1024));
        QVERIFY(plantPicture(fixture.path("notes.JPG"), 50));

        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = fixture.w().findChild<StorageDialog *>("STORAGE");
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isScanned());
            QCOMPARE(dialog->keepKind->currentIndex(), 0);
            QCOMPARE(dialog->wouldRemove->text(),
                     QString("Would remove nothing (5 of Pixlo's pictures there now)."));
            QVERIFY2(dialog->spaceLasts->text().contains("free"),
                     qPrintable(dialog->spaceLasts->text()));
            dialog->keepKind->setCurrentIndex(1); // days
            dialog->keepAmount->setValue(7);
            QCOMPARE(dialog->wouldRemove->text(),
                     QString("Would remove 2 pictures, 600 KB (5 of Pixlo's pictures there now)."));
            dialog->keepKind->setCurrentIndex(2); // pictures
            dialog->keepAmount->setValue(4);
            QCOMPARE(dialog->wouldRemove->text(),
                     QString("Would remove 1 picture, 300 KB (5 of Pixlo's pictures there now)."));
            checked = true;
            dialog->accept();
        });
        fixture.w().MNU_STORAGE->trigger();
        QVERIFY(checked);
        QVERIFY(fixture.app().storageKeeper().rule() ==
                (RetentionRule{RetentionRule::Kind::Pictures, 4}));
        QVERIFY(StorageOptions::read(ExtraOptions(fixture.dir.path() + "/")).retention ==
                fixture.app().storageKeeper().rule());
        QVERIFY(fixture.app().storageKeeper().waitForDone());
        QTRY_VERIFY(!QFileInfo::exists(fixture.path("PX_00001.JPG")));
        QVERIFY(QFileInfo::exists(fixture.path("PX_00002.JPG")));
        QVERIFY(QFileInfo::exists(fixture.path("notes.JPG")));
    }

    void storageOptionsRead_data() {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("guardMb");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("amount");
        QTest::newRow("none: the defaults") << QByteArray() << -1 << 0 << 0.0;
        QTest::newRow("guard off") << QByteArray("FreeSpaceGuardMB=0\n") << 0 << 0 << 0.0;
        QTest::newRow("guard in MB") << QByteArray("FreeSpaceGuardMB=500\n") << 500 << 0 << 0.0;
        QTest::newRow("guard auto") << QByteArray("FreeSpaceGuardMB=auto\n") << -1 << 0 << 0.0;
        QTest::newRow("guard unreadable")
            << QByteArray("FreeSpaceGuardMB=lots\n") << -1 << 0 << 0.0;
        QTest::newRow("guard negative") << QByteArray("FreeSpaceGuardMB=-5\n") << -1 << 0 << 0.0;
        QTest::newRow("days") << QByteArray("Keep=days\nKeepAmount=7\n") << -1 << 1 << 7.0;
        QTest::newRow("gigabytes")
            << QByteArray("Keep=GigaBytes\nKeepAmount=2.5\n") << -1 << 3 << 2.5;
        QTest::newRow("amount 0 is off")
            << QByteArray("Keep=pictures\nKeepAmount=0\n") << -1 << 0 << 0.0;
        QTest::newRow("unknown kind is off")
            << QByteArray("Keep=weeks\nKeepAmount=3\n") << -1 << 0 << 0.0;
    }
    void storageOptionsRead() {
        QFETCH(QByteArray, lines);
        QFETCH(int, guardMb);
        QFETCH(int, kind);
        QFETCH(double, amount);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(ExtraOptions::fileName()),
                          "[Log]\nWriteLogFile=true\n[Storage]\n" + lines));
        ExtraOptions options(dir.path() + "/");
        const StorageOptions read = StorageOptions::read(options);
        QCOMPARE(read.freeSpaceGuardMb, guardMb);
        QCOMPARE(int(read.retention.kind), kind);
        QCOMPARE(read.retention.amount, amount);
        // Writing the rule keeps the other options.
        QVERIFY(StorageOptions::writeRetention(options, {RetentionRule::Kind::Days, 3}));
        QVERIFY(options.writeLogFile());
        QCOMPARE(StorageOptions::read(options).freeSpaceGuardMb, guardMb);
        QCOMPARE(StorageOptions::read(options).retention.amount, 3.0);
    }
};

QTEST_MAIN(StorageTest)
#include "tst_storage.moc"
