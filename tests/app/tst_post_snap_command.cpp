#include "app/main_window.h"
#include "app/post_snap_command.h"
#include "app/snap_cycle.h"
#include "app/snap_now_button.h"
#include "schedule/auto_run.h"
#include "window_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

class PostSnapCommandTest : public QObject {
    Q_OBJECT
private slots:
    void splitsLikeAShellWithoutRunningOne_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "convert -resize 50%" << QStringList{"convert", "-resize", "50%"};
        QTest::newRow("quotes") << "'/opt/my tools/run' \"a b\" c\\ d"
                                << QStringList{"/opt/my tools/run", "a b", "c d"};
        QTest::newRow("no expansion") << "echo $HOME;rm *" << QStringList{"echo", "$HOME;rm", "*"};
        QTest::newRow("unmatched quote") << "echo 'oops" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitsLikeAShellWithoutRunningOne() {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(PostSnapCommand::splitCommandLine(line).value_or(QStringList{}), words);
    }

    void inputBoxSetsAndCancelClears() {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.messages.textAnswers.enqueue(QString("touch done"));
        w.MNU_CAS->trigger();
        QCOMPARE(w.CAS, QString("touch done"));
        QVERIFY(w.MNU_CAS->isChecked());
        QCOMPARE(f.messages.shown.last().title, QString("Command Line After Snap"));

        f.messages.textAnswers.enqueue(std::nullopt); // Cancel
        w.MNU_CAS->trigger();
        QCOMPARE(f.messages.lastDefaultText, QString("touch done"));
        QCOMPARE(w.CAS, QString());
        QVERIFY(!w.MNU_CAS->isChecked());

        w.postSnapCommand().setCommandLine("x");
        f.messages.textAnswers.enqueue(QString()); // OK with an emptied text
        w.MNU_CAS->trigger();
        QVERIFY(!w.MNU_CAS->isChecked());
    }

    void commandRunsAfterTheSnapWithThePicturePath() {
        WindowFixture f;
        MainWindow &w = *f.window;
        const QString record = f.path("record.txt");
        w.postSnapCommand().setCommandLine(
            QString("/bin/sh -c 'printf %s \"$PIXLO_FILE\" > \"$0\"' '%1'").arg(record));
        w.snapNow().press();
        w.snapNow().release();
        const auto recorded = [&record] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QTRY_COMPARE(recorded(), f.path("PX_00000.PCX"));
    }

    void missingProgramIsReportedAfterEverySnap() {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.device.autoDeliver = false;
        w.postSnapCommand().setCommandLine("/nonexistent/program --flag");
        w.snapNow().selectDelayOption();
        w.autoRun().start();
        w.tonext->setText("8");
        f.clock.set(100);
        w.snapNow().press();
        w.snapNow().release();
        f.clock.set(103.5);
        f.device.deliverPicture();
        w.snapCycle().saveStep();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.last().title, QString("COMMAND NOT FOUND"));
        QCOMPARE(f.messages.shown.last().text,
                 QString("Command line to run after each snap not found!"));
        QCOMPARE(f.messages.shown.last().icon, QMessageBox::Critical);
        QCOMPARE(w.tonext->text(), QString("8")); // the snap-now adjustment was skipped
        QVERIFY(QFile::exists(f.path("PX_00000.PCX")));

        f.device.snap();
        f.device.deliverPicture();
        w.snapCycle().saveStep();
        QCOMPARE(f.messages.shown.size(), 2);
        QVERIFY(QFile::exists(f.path("PX_00001.PCX")));
        QVERIFY(w.MNU_CAS->isChecked());
    }
};

QTEST_MAIN(PostSnapCommandTest)
#include "tst_post_snap_command.moc"
