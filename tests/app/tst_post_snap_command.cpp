/*
 * Tries out the command line that runs after a saved snap: how it is split into words, how the
 * menu item sets and clears it, what the started program receives, and what is reported when no
 * program can be started. The window tests build a WindowFixture, whose scripted messages, clock
 * and device are steered by hand. A line goes in through the input box or straight into the
 * command settings, then SNAP NOW or a countdown tick takes the snap. The effect is read back from
 * a file the command wrote or from the recorded messages. The command is a process of its own, so
 * its files are polled for.
 */
#include "app/main_window.h"
#include "app/post_snap_command.h"
#include "app/snap_now_button.h"
#include "core/auto_run.h"
#include "core/post_snap_command_settings.h"
#include "core/snap_controller.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for its
// namesake. The class has no fields, so no test depends on what another one left behind.
class PostSnapCommandTest : public QObject {
    Q_OBJECT
private slots:
    void splitsLikeAShellWithoutRunningOne_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "convert -resize 50%" << QStringList{"convert", "-resize", "50%"};
        // Single quotes, double quotes and a backslash before the blank each keep that blank
        // inside a word, so the line gives three words and not six.
        QTest::newRow("quotes") << "'/opt/my tools/run' \"a b\" c\\ d"
                                << QStringList{"/opt/my tools/run", "a b", "c d"};
        QTest::newRow("no expansion") << "echo $HOME;rm *" << QStringList{"echo", "$HOME;rm", "*"};
        QTest::newRow("unmatched quote") << "echo 'oops" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void splitsLikeAShellWithoutRunningOne() {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        // A line that gives no value is compared as an empty list, which is why the unmatched
        // quote and the empty line expect the same words.
        QCOMPARE(PostSnapCommand::splitCommandLine(line).value_or(QStringList{}), words);
    }

    void inputBoxSetsAndCancelClears() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // The answer has to be queued before the trigger, because the box is asked and answered
        // inside trigger().
        f.messages.textAnswers.enqueue(QString("touch done"));
        w.MNU_CAS->trigger();
        QCOMPARE(app.postSnapCommand().commandLine(), QString("touch done"));
        QVERIFY(w.MNU_CAS->isChecked());
        QCOMPARE(f.messages.shown.last().title, QString("Command Line After Snap"));

        f.messages.textAnswers.enqueue(std::nullopt); // Cancel
        w.MNU_CAS->trigger();
        QCOMPARE(f.messages.lastDefaultText, QString("touch done"));
        QCOMPARE(app.postSnapCommand().commandLine(), QString());
        QVERIFY(!w.MNU_CAS->isChecked());

        // The cancel above left no command, so one is stored again to give the emptied text
        // something to clear.
        app.commandSettings().setCommandLine("x");
        f.messages.textAnswers.enqueue(QString()); // OK with an emptied text
        w.MNU_CAS->trigger();
        QVERIFY(!w.MNU_CAS->isChecked());
    }

    void commandRunsAfterTheSnapWithThePicturePath() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        const QString record = f.path("record.txt");
        // With sh -c, the word after the script becomes $0, so the script gets the record's path
        // without quoting it a second time. The shell, not the splitter, expands $PIXLO_FILE, and
        // printf %s adds no newline that would upset the comparison.
        app.commandSettings().setCommandLine(
            QString("/bin/sh -c 'printf %s \"$PIXLO_FILE\" > \"$0\"' '%1'").arg(record));
        app.snapNow().press();
        app.snapNow().release();
        // A file that is not there yet reads as an empty string, so polling can start before the
        // command has run.
        const auto recorded = [&record] {
            QFile file(record);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        QTRY_COMPARE(recorded(), f.path("PX_00000.PCX"));
    }

    // Every snap is saved and followed by the report; while idle it is the
    // message box, during a run the notice that holds no save step open.
    void missingProgramIsReportedAfterEverySnap_data() {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("timed");
        QTest::newRow("SNAP NOW while idle: the box") << false << false;
        QTest::newRow("SNAP NOW during a run: the notice") << true << false;
        QTest::newRow("timed snap: the notice") << true << true;
    }
    void missingProgramIsReportedAfterEverySnap() {
        QFETCH(bool, running);
        QFETCH(bool, timed);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        const QString commandLine("/nonexistent/program --flag");
        app.commandSettings().setCommandLine(commandLine);
        // With the delay option a press only pauses a run. The stop option would end it, and the
        // check that the run is still active would fail.
        app.snapNow().selectDelayOption();
        if (running)
            app.autoRun().start();
        const auto snap = [&] {
            app.runState().setCountdown(QStringLiteral("8"));
            f.clock.set(100);
            if (timed) {
                app.runState().setCountdown(QStringLiteral("1"));
                app.autoRun().tick();
            } else {
                app.snapNow().press();
                app.snapNow().release();
            }
            // 3.5 seconds pass between press and save. Taken off the countdown they would turn 8
            // into 4, so an 8 still on show proves that the adjustment was left out.
            f.clock.set(103.5);
            f.saveSnappedPicture();
        };
        const QList<ScriptedMessages::Shown> &reports =
            running ? f.messages.notices : f.messages.shown;

        snap();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.last().title, QString("COMMAND NOT FOUND"));
        QCOMPARE(reports.last().icon, QMessageBox::Critical);
        const QString text("Command line to run after each snap not found!");
        if (running) {
            QVERIFY(f.messages.shown.isEmpty());
            QVERIFY(reports.last().text.startsWith(text + "\r"));
            QVERIFY(reports.last().text.contains(commandLine)); // names what could not start
        } else {
            QCOMPARE(reports.last().text, text);
        }
        if (running && !timed)
            QCOMPARE(w.tonext->text(), QString("8")); // the snap-now adjustment was skipped
        QVERIFY(QFile::exists(f.path("PX_00000.PCX")));
        QCOMPARE(w.isRunActive(), running);

        // The second snap shows that the report is repeated, that the counter moved on to 00001
        // and that a failed start does not clear the command.
        snap();
        QCOMPARE(reports.size(), 2);
        QVERIFY(QFile::exists(f.path("PX_00001.PCX")));
        QVERIFY(w.MNU_CAS->isChecked());
    }

    // The command gets standard input, output and error, and none of the
    // program's other descriptors.
    void commandGetsOnlyTheStandardDescriptors() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // One the program holds open without close-on-exec.
        const int held = ::open("/dev/null", O_RDONLY);
        QVERIFY(held > 2);
        const QString record = f.path("fds.txt");
        // The list is written under another name and then renamed, so the record exists only once
        // it is complete and waiting for its existence is enough.
        app.commandSettings().setCommandLine(
            QString("/bin/sh -c 'ls /proc/self/fd > \"$0.new\" && mv \"$0.new\" \"$0\"' '%1'")
                .arg(record));
        app.snapNow().press();
        app.snapNow().release();
        QTRY_VERIFY(QFile::exists(record));
        ::close(held);
        const QStringList descriptors =
            QString::fromUtf8(readFile(record)).split('\n', Qt::SkipEmptyParts);
        // ls holds one more while it lists: the directory it reads.
        QCOMPARE(descriptors.mid(0, 3), (QStringList{"0", "1", "2"}));
        // Three standard descriptors and the directory make four. If the held one had been passed
        // on, there would be a fifth.
        QVERIFY2(descriptors.size() <= 4, qPrintable(descriptors.join(' ')));
    }

    // The input box with its long prompt fits a 1024 x 768 screen.
    void commandLineBoxFitsASmallScreen() {
        FakeClock clock;
        FakeDevice device;
        QTemporaryDir dir;
        PixloApp app(clock, device, nullptr, dir.path()); // the real boxes
        MainWindow &w = app.window();
        QSize shownSize;
        QString prompt;
        // trigger() does not return while the box is open, so the timer is set first. It fires in
        // the box's own event loop, measures the box and rejects it, which lets trigger() return.
        QTimer::singleShot(0, &w, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QInputDialog *>(window);
                if (box && box->isVisible()) {
                    shownSize = box->size();
                    prompt = box->labelText();
                    box->reject();
                }
            }
        });
        w.MNU_CAS->trigger();
        // Had no box been found, the prompt would be empty and fail here. The size check alone
        // would pass, since an unset QSize is -1 by -1.
        QVERIFY(prompt.startsWith("Enter fully qualilfied command line"));
        QVERIFY(prompt.endsWith("Selecting CANCEL will delete command line!"));
        QVERIFY2(shownSize.width() <= 1024 && shownSize.height() <= 768,
                 qPrintable(QString("%1 x %2").arg(shownSize.width()).arg(shownSize.height())));
    }
};

QTEST_MAIN(PostSnapCommandTest)
#include "tst_post_snap_command.moc"
