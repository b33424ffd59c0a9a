/*
 * Drives the calibration that Command1 starts in the interval dialog and checks what it leaves
 * behind in the dialog, the main window, the files, the log and the keyboard focus. A test first
 * queues the answers for the message boxes and sets how the fake device behaves, then clicks
 * Command1, lets the picture arrive or fail, and waits until the dialog's buttons are enabled
 * again before it checks results. That order matters, because the first box is answered and the
 * snap requested while the click is still running. Time comes from the fake clock, so the measured
 * seconds are exact and don't depend on the machine.
 */
#include "core/auto_run.h"
#include "core/picture_log.h"
#include "core/timing_mode_model.h"
#include "options/file_name_dialog.h"
#include "schedule/interval_dialog.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QString calibrateTitle = QStringLiteral("PIXLO Calibrate");
const QString doneTitle = QStringLiteral("PIXLO Calibrate Done");

// True only when the three buttons are enabled together. It is not the opposite of
// calibrationButtonsDisabled: with only some buttons enabled both return false, so waiting on this
// one waits for the whole dialog to be unlocked.
bool calibrationButtonsEnabled(const IntervalDialog &dialog) {
    return dialog.Command1->isEnabled() && dialog.OK->isEnabled() && dialog.CANCEL->isEnabled();
}

// True only when the three buttons are locked together; a single enabled one makes it false.
bool calibrationButtonsDisabled(const IntervalDialog &dialog) {
    return !dialog.Command1->isEnabled() && !dialog.OK->isEnabled() && !dialog.CANCEL->isEnabled();
}

// A message box as the window manager treats it: it has the focus while it
// is open and leaves it to the window that owns it as it closes.
void boxTakesAndLeavesFocus(QWidget *owner) {
    QMessageBox box(owner);
    box.show();
    box.activateWindow();
    // Activation arrives through the event loop, so the comparison has to be retried rather than
    // made once. If it times out, the macro records the failure and returns from this helper only;
    // the calling test goes on.
    QTRY_COMPARE(QApplication::activeWindow(), &box);
    box.hide();
    // Hiding the box alone does not settle which window becomes active, so the owner is activated
    // explicitly. The caller passes the main window, which puts the focus in a different window
    // from the dialog that started the calibration.
    owner->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), owner);
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot with the same name and the
// suffix _data supplies rows. Each test builds its own WindowFixture, so no settings, files or
// queued answers carry over.
class CalibrationTest : public QObject {
    Q_OBJECT
private slots:
    void calibrationMeasuresOneSnap_data() {
        QTest::addColumn<double>("startedAt");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("runActive");
        QTest::addColumn<QString>("calval");
        QTest::addColumn<QString>("seti");

        // Noon as the start, far from midnight. 3.4 s is expected as 3 whole seconds, and the
        // interval of 10 is already above that, so seti keeps 10.
        QTest::newRow("3.4 s during a run") << 43200.0 << 3.4 << "10" << true << "3"
                                            << "10";
        // The only row here where seti changes: the interval 2 lies below the measured 3, so seti
        // is raised to 3.
        QTest::newRow("interval raised to the minimum") << 43200.0 << 3.0 << "2" << false << "3"
                                                        << "3";
        // 86399 is one second before the end of an 86400-second day, and 2.5 s later the day has
        // changed. On a clock that restarts at 0 the end reads 1.5, and a plain subtraction would
        // give -86397.5 instead of 2.5. The expected 2 also shows that a half is not rounded up.
        QTest::newRow("across midnight") << 86399.0 << 2.5 << "10" << false << "2"
                                         << "10";
    }
    void calibrationMeasuresOneSnap() {
        QFETCH(double, startedAt);
        QFETCH(double, duration);
        QFETCH(QString, interval);
        QFETCH(bool, runActive);
        QFETCH(QString, calval);
        QFETCH(QString, seti);

        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // The interval must be set before the menu opens the dialog, because showing the dialog
        // copies the interval into seti.
        app.runState().setInterval(interval);
        w.MNU_INTERVAL->trigger();
        IntervalDialog &dialog = app.intervalDialog();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The run is started after the dialog is open, since opening it from the menu stops a run.
        // This way the calibration itself has to stop it.
        if (runActive)
            w.STARTEVENT->click();
        f.clock.set(startedAt);
        // Holding the picture back keeps the calibration waiting, so the locked state can be
        // checked and the clock moved before the picture arrives.
        f.device.autoDeliver = false;
        // Drops the calls made by the start-up and by the run, so that the exact list compared
        // below holds just those of the calibration.
        f.device.calls.clear();
        f.messages.answers.enqueue(QMessageBox::Ok);
        // The test snap goes to its own file: a picture under the counter's
        // name does not move the counter either.
        QVERIFY(writeFile(f.path("PX_00000.PCX"), "earlier"));

        QTest::mouseClick(dialog.Command1, Qt::LeftButton);

        // The click returns with the first box answered and the snap requested, so these checks
        // need no waiting.
        QCOMPARE(f.messages.shown.size(), 1);
        const ScriptedMessages::Shown intro = f.messages.shown.first();
        QCOMPARE(intro.icon, QMessageBox::Warning);
        QCOMPARE(intro.title, calibrateTitle);
        QCOMPARE(intro.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // Compared character by character, including the carriage returns that break its lines, so
        // any rewording of the box has to be repeated here.
        QCOMPARE(intro.text,
                 QStringLiteral(
                     "To use the 'Exact' timing mode, you must calibrate PIXLO\r"
                     "to your machine speed and selected snap size to prevent 'overlapping'\r\r"
                     "Calibrate will take a TEST SNAP.  Then record the time, and\r"
                     "set that as the minimum time between snaps\r\r"
                     "You should repeat this when you change Snap Size or a\r"
                     "change that effects the speed of you hardware.\r"));

        // The calibration snap: taken at once, any run stopped, all locked.
        QCOMPARE(f.device.calls, (QStringList{"Abort", "PrepareToSnap", "Snap"}));
        QCOMPARE(f.device.lastSnapRequest.fileName, app.files().testFileName());
        // The flag stays set as long as the calibration waits for its picture and is cleared by
        // the time the buttons are enabled again.
        QVERIFY(app.caltrip());
        QCOMPARE(w.windowTitle(), QStringLiteral("Pixlo - CAL: Snap Now!"));
        QCOMPARE(w.runLamp(), RunLamp::Red);
        // In the row with a run, the timer was going until the click. A tick from it during the
        // measurement could ask for another snap.
        QVERIFY(!w.Timersec->isActive());
        QCOMPARE(w.tonext->text(), QString());
        QVERIFY(!w.SNOFF->isHidden());
        QVERIFY(!w.MNU_SETNAME->isEnabled());
        QVERIFY(!w.STARTEVENT->isEnabled() && !w.STOPEVENT->isEnabled() &&
                !w.SNAPNOW->isEnabled() && !w.Options->menuAction()->isEnabled());
        QVERIFY(calibrationButtonsDisabled(dialog));
        // With CANCEL disabled, Esc does not close the dialog either.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());

        // The clock is moved between the snap and the picture, so the time measured is the row's
        // duration and nothing else.
        f.clock.advance(duration);
        f.device.deliverPicture();
        // The calibration finishes through the event loop after the delivery, so its end has to be
        // waited for.
        QTRY_VERIFY(calibrationButtonsEnabled(dialog));

        // The two checks belong together: the device did save the test file, and it is gone
        // afterwards. The second alone would also pass if no picture had been saved.
        QVERIFY(f.device.savedFiles.contains(app.files().testFileName()));
        QVERIFY(!QFile::exists(app.files().testFileName()));
        QCOMPARE(dialog.timing().calibratedMinimum(), calval);
        const QList<ScriptedMessages::Shown> done = f.messages.withTitle(doneTitle);
        // Stops the test before first() is called on an empty list.
        QCOMPARE(done.size(), 1);
        QCOMPARE(done.first().icon, QMessageBox::Information);
        QCOMPARE(done.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(done.first().text,
                 QStringLiteral("Calibrate is finished.\r\r"
                                "The temporary snap test file has been deleted.\r\r"
                                "Minimum interval time for current setup is: %1 seconds.\r"
                                "based on 320 x 240 images and PCX file format.\r")
                     .arg(calval));
        // seti is raised only if it lies below the new minimum: 2 becomes 3 for a measured 3,
        // while 10 stays 10.
        QCOMPARE(dialog.seti->text(), seti);
        QCOMPARE(w.interval->text(), interval); // only OK applies seti

        // The counter is not advanced; the window is idle and usable again.
        QCOMPARE(w.FILEN->text(), QStringLiteral("PX_00000"));
        QCOMPARE(app.fileNameDialog().fstart(), QStringLiteral("00000"));
        QVERIFY(!app.caltrip());
        QCOMPARE(w.runLamp(), RunLamp::Red);
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.STARTEVENT->isEnabled() && w.Options->menuAction()->isEnabled());
        QVERIFY(!w.MNU_SETNAME->isEnabled()); // until STOP
        QVERIFY(!dialog.timing().isExact());  // calibrating does not select the exact mode
    }

    // With a fixed file name, the name of the next picture is also the name of the last one, so a
    // test snap sent there would overwrite a picture the user wants. Known bytes are put into that
    // file and must be the same after a complete calibration.
    void calibrationLeavesTheFixedFileAlone() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.fileNameDialog().applyStoredNaming(0, QStringLiteral("FIXED"), 0);
        // Confirms the premise: without the fixed name in force, the file written below would not
        // be the one at risk.
        QVERIFY(app.fileNameDialog().isSameFilename());
        QFile fixed(app.files().finalFileName());
        QVERIFY(fixed.open(QIODevice::WriteOnly));
        fixed.write("earlier picture");
        // Closing writes the bytes out and lets the same QFile be opened again for reading below;
        // opening one that is still open fails.
        fixed.close();
        f.messages.answers.enqueue(QMessageBox::Ok);

        // The dialog has not been shown here. click() works on a hidden button, whereas a
        // simulated mouse click is meant for a visible one. The device delivers by itself, so only
        // the end is waited for.
        app.intervalDialog().Command1->click();
        QTRY_VERIFY(calibrationButtonsEnabled(app.intervalDialog()));

        QCOMPARE(f.messages.withTitle(doneTitle).size(), 1);
        QVERIFY(fixed.open(QIODevice::ReadOnly));
        QCOMPARE(fixed.readAll(), QByteArray("earlier picture"));
        QVERIFY(!QFile::exists(app.files().temporaryFileName()));
        QVERIFY(!QFile::exists(app.files().testFileName()));
    }

    void cancelSelectsSnapEndToNext() {
        WindowFixture f;
        IntervalDialog &dialog = f.app().intervalDialog();
        // Exact mode is not the default, so it is switched on first; otherwise the checks for the
        // other mode would pass without Cancel having done anything.
        dialog.timing().setExact(true);
        dialog.timing().setCalibratedMinimum(QStringLiteral("4"));
        f.device.calls.clear();
        f.messages.answers.enqueue(QMessageBox::Cancel);

        dialog.Command1->click();

        QVERIFY(dialog.snaptime1->isChecked());
        QVERIFY(!dialog.timing().isExact());
        // Cancelling ends before the device is touched, not even with an Abort. Nothing is left
        // pending, which is why these checks follow the click without a wait.
        QCOMPARE(f.device.calls, QStringList());
        QVERIFY(!f.app().caltrip());
        QVERIFY(calibrationButtonsEnabled(dialog));
        QCOMPARE(dialog.timing().calibratedMinimum(), QStringLiteral("4"));
    }

    // Without a test picture there is nothing to measure: the minimum stays,
    // the user is told, and the dialog is usable again.
    void failedCalibrationKeepsTheMinimum_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("save fails") << "save";
        QTest::newRow("snap fails") << "snap";
        // A file of that name exists before the snap, so its presence alone must not count as a
        // saved picture.
        QTest::newRow("save fails over a stale test file") << "stale";
    }
    void failedCalibrationKeepsTheMinimum() {
        QFETCH(QString, failure);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        IntervalDialog &dialog = app.intervalDialog();
        // A minimum other than the empty default, so that both clearing it and replacing it would
        // be noticed.
        dialog.timing().setCalibratedMinimum(QStringLiteral("4"));
        if (failure == QLatin1String("stale")) {
            // The block ends the life of this QFile, which closes it and writes its text out
            // before the calibration starts.
            QFile stale(app.files().testFileName());
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write("left from an earlier run");
        }
        // A failed snap has to be reported by hand below, so delivery is held back. In the two
        // save rows the device delivers by itself and the save fails.
        if (failure == QLatin1String("snap"))
            f.device.autoDeliver = false;
        else
            f.device.saveError = QStringLiteral("disk full");
        f.messages.answers.enqueue(QMessageBox::Ok);

        dialog.Command1->click();
        // Two seconds differ from the stored 4, so a time recorded in spite of the failure would
        // show.
        f.clock.advance(2);
        if (failure == QLatin1String("snap"))
            f.device.failSnap(QStringLiteral("no source"));
        QTRY_VERIFY(calibrationButtonsEnabled(dialog));

        QCOMPARE(dialog.timing().calibratedMinimum(), QStringLiteral("4"));
        QVERIFY(f.messages.withTitle(doneTitle).isEmpty());
        const QList<ScriptedMessages::Shown> boxes = f.messages.withTitle(calibrateTitle);
        // The introduction and the failure report share this title, hence two boxes, the report
        // being the last.
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes.last().icon, QMessageBox::Warning);
        QVERIFY(boxes.last().text.startsWith(
            QStringLiteral("Calibrate failed: no test picture was saved.")));
        QVERIFY(!app.caltrip());
        QVERIFY(w.STARTEVENT->isEnabled());
        QCOMPARE(w.FILEN->text(), QStringLiteral("PX_00000"));
    }

    // What was typed before Calibrate stays in the box through the
    // calibration's message boxes, raised only to a minimum above it, and OK
    // applies it. The boxes leave the focus to the main window as they close,
    // as a window manager does, so the dialog is activated again afterwards.
    void typedIntervalSurvivesTheCalibration_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("seti");
        QTest::newRow("above the minimum") << "3"
                                           << "measured"
                                           << "3";
        QTest::newRow("below the minimum") << "3"
                                           << "measured 5 s"
                                           << "5";
        QTest::newRow("cancelled") << "3"
                                   << "cancelled"
                                   << "3";
        QTest::newRow("snap failed") << "3"
                                     << "failed"
                                     << "3";
    }
    void typedIntervalSurvivesTheCalibration() {
        QFETCH(QString, typed);
        QFETCH(QString, ending);
        QFETCH(QString, seti);
        WindowFixture f;
        MainWindow &w = f.w();
        f.showActive();
        // The interval is 1, which is neither the typed 3 nor the raised 5. If seti were refilled
        // from the interval when the dialog is activated again, it would read 1 and the test would
        // fail.
        f.app().runState().setInterval(QStringLiteral("1"));
        w.MNU_INTERVAL->trigger();
        IntervalDialog &dialog = f.app().intervalDialog();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        // Selecting the text first makes the typed digits replace the 1 copied in at showing
        // instead of joining it.
        dialog.seti->selectAll();
        QTest::keyClicks(dialog.seti, typed);
        // In exact mode OK also compares seti with the calibrated minimum, so the final click
        // shows that the raised 5 passes against a minimum of 5.
        dialog.snaptime2->click();
        f.device.autoDeliver = false;
        f.messages.answers.enqueue(ending == QLatin1String("cancelled") ? QMessageBox::Cancel
                                                                        : QMessageBox::Ok);
        f.messages.answers.enqueue(QMessageBox::Ok);
        f.messages.whileAsking = [&w] { boxTakesAndLeavesFocus(&w); };

        dialog.Command1->click();
        // 5.2 s gives a minimum of 5, above the typed 3, so seti is raised. 2.2 s gives 2, below
        // it, so seti stays. In the cancelled row no snap is waiting and moving the clock has no
        // effect on seti.
        f.clock.advance(ending == QLatin1String("measured 5 s") ? 5.2 : 2.2);
        if (ending.startsWith(QLatin1String("measured")))
            f.device.deliverPicture();
        else if (ending == QLatin1String("failed"))
            f.device.failSnap(QStringLiteral("no source"));
        QTRY_VERIFY(calibrationButtonsEnabled(dialog));
        // seti is read only after the dialog is active again and the remaining events are handled,
        // because a refill on activation would happen during just these steps.
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QApplication::processEvents();

        QCOMPARE(dialog.seti->text(), seti);
        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        QCOMPARE(w.interval->text(), seti);
        QVERIFY(!dialog.isVisible());
    }

    // The calibration's test picture is removed as soon as it is measured:
    // the log lists only the pictures that are kept.
    void testPictureIsNotLoggedAsSaved() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // Logging to the file must be on before the calibration; otherwise a logged test picture
        // would go unnoticed.
        w.MNU_LOG->trigger();
        QVERIFY(app.pictureLog().writesToFile());
        f.messages.answers.enqueue(QMessageBox::Ok);
        f.messages.answers.enqueue(QMessageBox::Ok);

        app.intervalDialog().Command1->click();
        QTRY_VERIFY(calibrationButtonsEnabled(app.intervalDialog()));
        // A run started after the calibration takes one picture that is kept. The device then has
        // 2 saved files, the test picture and PX_00000.PCX, but the log may name only the second.
        app.autoRun().start();
        app.autoRun().tick();
        QTRY_COMPARE(f.device.savedFiles.size(), 2);

        // The free space told at START aside.
        const QStringList lines =
            QString::fromUtf8(readFile(app.pictureLog().filePath()))
                .split('\n', Qt::SkipEmptyParts)
                .filter(QRegularExpression(QStringLiteral("^(?!.* storage: )")));
        // The pattern above rejects lines containing the storage text, and skipping empty parts
        // removes the piece after the last line break. One line must remain, which also makes
        // first() valid below.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(QStringLiteral(" saved ") + f.path("PX_00000.PCX")),
                 qPrintable(lines.first()));
    }

    // The calibration's message boxes hand the focus to the main window when
    // they close; at the end the keyboard is back in the dialog it was
    // started from, on Calibrate, so Tab, Enter and Esc work there again.
    void keyboardIsBackInTheDialogAfterwards_data() {
        QTest::addColumn<QString>("ending");
        QTest::newRow("measured") << "measured";
        QTest::newRow("cancelled") << "cancelled";
        QTest::newRow("snap failed") << "failed";
    }
    void keyboardIsBackInTheDialogAfterwards() {
        QFETCH(QString, ending);
        WindowFixture f;
        MainWindow &w = f.w();
        f.showActive();
        w.MNU_INTERVAL->trigger();
        IntervalDialog &dialog = f.app().intervalDialog();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        f.device.autoDeliver = false;
        f.messages.answers.enqueue(ending == QLatin1String("cancelled") ? QMessageBox::Cancel
                                                                        : QMessageBox::Ok);
        f.messages.answers.enqueue(QMessageBox::Ok);

        // Each box, as it closes, leaves the focus to the main window.
        f.messages.whileAsking = [&w] { w.activateWindow(); };
        // click() does not move the keyboard focus to the button, so finding it on Command1 at the
        // end is the work of the calibration.
        dialog.Command1->click();
        if (ending == QLatin1String("measured"))
            f.device.deliverPicture();
        else if (ending == QLatin1String("failed"))
            f.device.failSnap(QStringLiteral("no source"));
        QTRY_VERIFY(calibrationButtonsEnabled(dialog));

        // The active window is waited for first, since focusWidget() looks at the whole
        // application and would still report a widget of the main window before that.
        QTRY_COMPARE(QApplication::activeWindow(), &dialog);
        QCOMPARE(QApplication::focusWidget(), dialog.Command1);
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(CalibrationTest)
#include "tst_calibration.moc"
