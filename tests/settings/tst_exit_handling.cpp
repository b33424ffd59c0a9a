#include "app/exit_handling.h"
#include "app/main_window.h"
#include "core/auto_run.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// A started window whose program end is counted instead of leaving the
// test's event loop, with a setting changed since the file was written.
struct ExitFixture : WindowFixture {
    ExitFixture() {
        app().exitHandling().quitApplication = [this] { ++quits; };
        fileBefore = readFile(ini());
        app().runState().setInterval(QStringLiteral("25"));
        device.calls.clear();
    }
    QString ini() const { return path(QStringLiteral("pixlo.ini")); }
    bool saved() const { return readFile(ini()) != fileBefore; }
    // Sends a close request as the window system does; true when accepted.
    bool requestClose() {
        QCloseEvent event;
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }
    int quits = 0;
    QByteArray fileBefore;
};

} // namespace

class ExitHandlingTest : public QObject {
    Q_OBJECT
private slots:
    // While a run counts down, a timed snap is grabbed or a SNAP NOW is under
    // way (red lamp, controls locked), every way out does nothing.
    void nothingWhileNotIdle_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("way");
        for (const char *state : {"yellow", "green", "snap under way"}) {
            for (const char *way : {"Exit", "Exit + Save Setting", "close"})
                QTest::addRow("%s, %s", state, way) << QString(state) << QString(way);
        }
    }
    void nothingWhileNotIdle() {
        QFETCH(QString, state);
        QFETCH(QString, way);
        ExitFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        if (state == QLatin1String("yellow"))
            app.runState().setLamp(RunLamp::Yellow);
        else if (state == QLatin1String("green"))
            app.runState().setLamp(RunLamp::Green);
        else
            app.runState().beginSnap();

        bool accepted = false;
        if (way == QLatin1String("Exit"))
            w.exit_pixlo->trigger();
        else if (way == QLatin1String("Exit + Save Setting"))
            w.MNU_ES->trigger();
        else
            accepted = f.requestClose();

        QVERIFY(!accepted);
        QCOMPARE(f.quits, 0);
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(f.device.calls.isEmpty());
        QVERIFY(!f.saved());
        QVERIFY(!app.exitHandling().isEnding());
    }

    void exitQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("ends");
        QTest::newRow("Yes") << QMessageBox::Yes << true << true;
        QTest::newRow("No") << QMessageBox::No << false << true;
        QTest::newRow("Cancel") << QMessageBox::Cancel << false << false;
        // An unscripted box takes its default button: Yes.
        QTest::newRow("default button") << QMessageBox::NoButton << true << true;
    }
    void exitQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, saves);
        QFETCH(bool, ends);
        ExitFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        if (answer != QMessageBox::NoButton)
            f.messages.answers.enqueue(answer);

        QCOMPARE(f.requestClose(), ends);

        QCOMPARE(f.device.calls, QStringList{"Abort"});
        QCOMPARE(f.messages.shown.size(), 1);
        const ScriptedMessages::Shown question = f.messages.shown.first();
        QCOMPARE(question.icon, QMessageBox::Question);
        QCOMPARE(question.title, QString("Pixlo Exit"));
        QCOMPARE(question.text, QString("Do you want to save settings before exiting PIXLO?"));
        QCOMPARE(f.saved(), saves);
        QCOMPARE(f.quits, ends ? 1 : 0);
        QCOMPARE(app.exitHandling().isEnding(), ends);
        QCOMPARE(w.interval->text(), QString("25"));
        if (ends) {
            // Quitting may close the window again: it goes without a second question.
            QVERIFY(f.requestClose());
            QCOMPARE(f.messages.shown.size(), 1);
            QCOMPARE(f.quits, 1);
        }
    }

    void exitAndSaveWritesWithoutAsking() {
        ExitFixture f;
        f.window->MNU_ES->trigger();
        QVERIFY(f.saved());
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.device.calls, QStringList{"Abort"});
        QCOMPARE(f.quits, 1);
    }

    void exitNeverWrites() {
        ExitFixture f;
        QFile::remove(f.ini());
        f.window->exit_pixlo->trigger();
        QVERIFY(!QFile::exists(f.ini()));
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.device.calls, QStringList{"Abort"});
        QCOMPARE(f.quits, 1);
    }

    // Ctrl+X works whenever Exit is enabled: also after the controls were
    // locked for a snap and unlocked by its save step, and in a time box of
    // the Auto Event frame (whose own Ctrl+X would be Cut).
    void ctrlXIsExit_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("at start") << "nothing";
        QTest::newRow("after a SNAP NOW") << "SNAP NOW";
        QTest::newRow("after an automatic run") << "run";
        QTest::newRow("in the start time box") << "AE_start";
    }
    void ctrlXIsExit() {
        QFETCH(QString, before);
        ExitFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QCOMPARE(w.exit_pixlo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (before == QLatin1String("SNAP NOW")) {
            QTest::mouseClick(w.SNAPNOW, Qt::LeftButton);
            QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        } else if (before == QLatin1String("run")) {
            w.STARTEVENT->setFocus(Qt::TabFocusReason);
            app.autoRun().start();
            app.autoRun().tick();
            QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
            app.autoRun().stop();
        } else if (before == QLatin1String("AE_start")) {
            w.AE->trigger();
            w.AE_start->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(w.AE_start, "08");
        }
        QVERIFY(w.exit_pixlo->isEnabled() && w.MNU_file->isEnabled());
        // The keys go where the keyboard sends them: to the focused control.
        QWidget *const focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier);
        QTRY_COMPARE(f.quits, 1);
        QVERIFY(!f.saved());
        QVERIFY(f.messages.shown.isEmpty());
    }

    // A save that fails on the way out is shown (its own message) and the
    // program stays open, so no setting is lost without the user knowing.
    void failedSaveOnTheWayOutKeepsTheProgram_data() {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Exit + Save Setting") << true;
        QTest::newRow("Yes to the exit question") << false;
    }
    void failedSaveOnTheWayOutKeepsTheProgram() {
        QFETCH(bool, fromMenu);
        ExitFixture f;
        QVERIFY(QFile::remove(f.ini()));
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("pixlo.ini/inside")));

        bool accepted = false;
        if (fromMenu) {
            f.window->MNU_ES->trigger();
        } else {
            f.messages.answers.enqueue(QMessageBox::Yes);
            accepted = f.requestClose();
        }

        QVERIFY(!accepted);
        QCOMPARE(f.quits, 0);
        QVERIFY(!f.app().exitHandling().isEnding());
        const ScriptedMessages::Shown report = f.messages.shown.last();
        QCOMPARE(report.icon, QMessageBox::Warning);
        QCOMPARE(report.title, QString("Save Settings"));
    }

    // A second close request while the question is open asks nothing more.
    void closeRequestWhileAsking() {
        ExitFixture f;
        bool innerAccepted = true;
        bool asked = false;
        f.messages.whileAsking = [&] {
            if (!std::exchange(asked, true))
                innerAccepted = f.requestClose();
        };
        f.messages.answers.enqueue(QMessageBox::No);

        QVERIFY(f.requestClose());
        QVERIFY(!innerAccepted);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.quits, 1);
    }

    // The timers go on while the question is open; a run begun meanwhile is
    // not cut off by the answer.
    void runStartedWhileAskingKeepsTheProgram() {
        ExitFixture f;
        f.messages.whileAsking = [&] { f.app().autoRun().start(); };
        f.messages.answers.enqueue(QMessageBox::No);

        QVERIFY(!f.requestClose());
        QCOMPARE(f.quits, 0);
        QVERIFY(f.window->isRunActive());
    }
};

QTEST_MAIN(ExitHandlingTest)
#include "tst_exit_handling.moc"
