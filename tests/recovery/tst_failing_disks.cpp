#include "file_size_limit.h"
#include "running_program.h"
#include "test_files.h"

#include <QCheckBox>
#include <QFile>

#include <algorithm>

using namespace pixlo;
using namespace pixlo::test;

// A disk that fills, a directory that goes away or a name taken by a
// directory: the user is told, no partial picture stands under a picture's
// name, the counter does not pass pictures that were not saved, the settings
// file stays whole, and the run resumes by itself once the disk is back.
class FailingDisksTest : public QObject {
    Q_OBJECT
private slots:
    void fullDisk() {
        RunningProgram program;
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        w.ae_autosave->setChecked(true);
        QVERIFY(program.snapAndWait());
        const QByteArray settings = readFile(program.path("pixlo.ini"));
        QVERIFY(!settings.isEmpty());
        {
            FileSizeLimit full(64);
            QVERIFY(program.snapAndWait());
            QVERIFY(program.snapAndWait());
        }
        QCOMPARE(program.pictures(), QStringList{"PX_00000.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
        QCOMPARE(readFile(program.path("pixlo.ini")), settings);
        QVERIFY(program.messages.notices.size() >= 2);
        // The notice names the picture and the system's reason.
        const auto &notices = program.messages.notices;
        QVERIFY2(std::any_of(notices.begin(), notices.end(),
                             [](const auto &notice) {
                                 return notice.text.contains("PX_00001.PCX: File too large");
                             }),
                 qPrintable(notices.last().text));
        QVERIFY(program.messages.shown.isEmpty());

        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), (QStringList{"PX_00000.PCX", "PX_00001.PCX"}));
    }

    void outputDirectoryRemovedAndBack() {
        RunningProgram program;
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        const QString output = program.path("pictures");
        QVERIFY(QDir().mkpath(output));
        QVERIFY(app.fileNameDialog().selectStoredDirectory(output));
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(output), QStringList{"PX_00000.PCX"});

        QVERIFY(QDir(output).removeRecursively());
        QVERIFY(program.snapAndWait());
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
        QVERIFY(!program.messages.notices.isEmpty());
        QVERIFY(program.messages.notices.last().text.contains(output));

        QVERIFY(QDir().mkpath(output));
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(output), QStringList{"PX_00001.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00002"));
    }

    // A directory at the counter's next name is passed over as an earlier
    // picture is, with the same notice, and stays as it was: the run goes on.
    void nameTakenByADirectory() {
        RunningProgram program;
        MainWindow &w = program.w();
        QVERIFY(QDir().mkpath(program.path("PX_00000.PCX/inside")));
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), (QStringList{"PX_00000.PCX", "PX_00001.PCX"}));
        QVERIFY(QFileInfo(program.path("PX_00000.PCX/inside")).isDir());
        QVERIFY(QFileInfo(program.path("PX_00001.PCX")).isFile());
        QCOMPARE(w.FILEN->text(), QString("PX_00002"));
        QCOMPARE(program.messages.notices.size(), 1);
        QVERIFY(program.messages.notices.last().text.contains("PX_00000.PCX already exists"));
        QVERIFY(program.messages.notices.last().text.contains("saved as PX_00001.PCX"));

        QVERIFY(program.snapAndWait());
        QVERIFY(QFileInfo(program.path("PX_00002.PCX")).isFile());
        QCOMPARE(w.FILEN->text(), QString("PX_00003"));
    }
};

QTEST_MAIN(FailingDisksTest)
#include "tst_failing_disks.moc"
