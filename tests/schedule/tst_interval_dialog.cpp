/*
 * Checks the interval dialog apart from calibration: its controls and defaults, how the quick-set
 * buttons build seti, which values OK accepts, and how it closes. Tests open the dialog through
 * the main window's menu action, as a user does, so stopping a run and filling seti from the
 * interval are part of what they exercise. A value for seti therefore has to be entered after the
 * dialog is open. Only OK carries seti over to the main window; activating the dialog from the
 * main window copies the other way and overwrites what was typed.
 */
#include "core/timing_mode_model.h"
#include "schedule/interval_dialog.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Returns the dialog owned by the application object, not a new one. A reference from the first
// call is still good after the dialog has been closed and opened again, which the Esc test relies
// on.
IntervalDialog &openDialog(PixloApp &app) {
    app.window().MNU_INTERVAL->trigger();
    return app.intervalDialog();
}

// Waits until the window really is active, because the dialog's refill depends on activation
// events. A timeout returns from this helper only, so the calling test goes on with the failure
// recorded.
void activate(QWidget *window) {
    QApplication::setActiveWindow(window);
    QTRY_COMPARE(QApplication::activeWindow(), window);
}

// Records the run lamp at the moment the dialog is shown.
class ShowProbe : public QObject {
public:
    // The probe must exist before the dialog is shown, or the event is missed. It keeps a
    // reference to the window, so it has to be declared after the fixture and so be destroyed
    // before it.
    ShowProbe(MainWindow &window, QWidget *dialog) : m_window(window) {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        // One entry is added per show event, so the list tells both how often the dialog was shown
        // and what the lamp was each time.
        if (event->type() == QEvent::Show)
            lampsAtShow << m_window.runLamp();
        // False passes the event on; true would keep the dialog from handling its own show event.
        return false;
    }
    QList<RunLamp> lampsAtShow;

private:
    MainWindow &m_window;
};

} // namespace

class IntervalDialogTest : public QObject {
    Q_OBJECT
private slots:
    void controlsAndDefaults() {
        WindowFixture f;
        IntervalDialog &dialog = openDialog(f.app());
        QCOMPARE(dialog.objectName(), QStringLiteral("inter"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Interval"));
        QVERIFY(!dialog.isModal());
        // The customize hint turns off the default title bar, and none of the close, system menu,
        // minimize or maximize buttons is put back. That leaves OK, CANCEL and Esc to close the
        // dialog.
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint)));

        const QList<QPair<const char *, QString>> captions = {
            {"OK", "OK"},       {"CANCEL", "CANCEL"}, {"qt05", "5 sec"},        {"qt15", "15 sec"},
            {"qt20", "20 sec"}, {"qt30", "30 sec"},   {"qt45", "45 sec"},       {"qt60", "1 min"},
            {"qt120", "2 min"}, {"qt300", "5 min"},   {"Command1", "Calibrate"}};
        for (const auto &[name, caption] : captions) {
            // The lookup goes by object name and type and gives null if either differs, so it is
            // checked before the caption is read. The name is printed on failure.
            auto *button = dialog.findChild<QPushButton *>(name);
            QVERIFY2(button, name);
            QCOMPARE(button->text(), caption);
        }
        QCOMPARE(dialog.findChild<QRadioButton *>("snaptime2")->text(),
                 QStringLiteral("Exact (Must  calibrate)"));
        QCOMPARE(dialog.findChild<QRadioButton *>("snaptime1")->text(),
                 QStringLiteral("Snap End to Next"));
        QCOMPARE(dialog.findChild<QCheckBox *>("qtadd")->text(), QStringLiteral("Add Mode"));

        // Defaults, and showing copies the interval caption into seti.
        QCOMPARE(dialog.seti->text(), QStringLiteral("10"));
        QVERIFY(dialog.timing().isAddMode());
        QVERIFY(!dialog.timing().isExact() && dialog.snaptime1->isChecked());
        // Not calibrated is an empty text, not "0".
        QCOMPARE(dialog.timing().calibratedMinimum(), QString());
        QVERIFY(!dialog.caltripdone());

        // The settings file's accessors drive the controls themselves.
        dialog.timing().setExact(true);
        // The two radio buttons exclude each other, so setting one mode must also clear the other
        // button.
        QVERIFY(dialog.snaptime2->isChecked() && !dialog.snaptime1->isChecked());
        dialog.timing().setAddMode(false);
        QVERIFY(!dialog.qtadd->isChecked());
        dialog.timing().setCalibratedMinimum(QStringLiteral("4"));
        QCOMPARE(dialog.calval->text(), QStringLiteral("4"));
    }

    // Quick-set buttons build seti; OK then accepts it or refuses it silently.
    void quickSetThenOk_data() {
        QTest::addColumn<bool>("addMode");
        QTest::addColumn<bool>("exactMode");
        QTest::addColumn<QString>("calval");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("seti");
        QTest::addColumn<QString>("accepted"); // empty: OK refuses

        const QStringList none;
        // Add mode sums onto the text already there: 10 + 60 + 5 = 75.
        QTest::newRow("add: 10, 1 min, 5 sec") << true << false << ""
                                               << "10" << QStringList{"qt60", "qt05"} << "75"
                                               << "75";
        // Starting at 0, the eight buttons add 5 + 15 + 20 + 30 + 45 + 60 + 120 + 300 = 595, so a
        // wrong amount on any one button changes the total.
        QTest::newRow("add: every button once")
            << true << false << ""
            << "0" << QStringList{"qt05", "qt15", "qt20", "qt30", "qt45", "qt60", "qt120", "qt300"}
            << "595"
            << "595";
        // With add mode off the button's value replaces the text: the 33 is dropped and 120
        // stands, not 153.
        QTest::newRow("replace: 2 min") << false << false << ""
                                        << "33" << QStringList{"qt120"} << "120"
                                        << "120";
        // A text without a number counts as 0 in the sum, giving 0 + 15 = 15.
        QTest::newRow("add to a text without a number") << true << false << ""
                                                        << "abc" << QStringList{"qt15"} << "15"
                                                        << "15";
        // Together with the next row this fixes the lower limit outside exact mode: 0.5 is refused
        // and 1 is accepted.
        QTest::newRow("half a second refused") << true << false << ""
                                               << "0.5" << none << "0.5"
                                               << "";
        QTest::newRow("one second accepted") << true << false << ""
                                             << "1" << none << "1"
                                             << "1";
        QTest::newRow("empty refused") << true << false << ""
                                       << "" << none << ""
                                       << "";
        QTest::newRow("no number refused") << true << false << ""
                                           << "abc" << none << "abc"
                                           << "";
        // OK reads the number at the start of the text. The main window gets 12, while seti itself
        // still shows 12abc.
        QTest::newRow("trailing letters dropped") << true << false << ""
                                                  << "12abc" << none << "12abc"
                                                  << "12";
        // The accepted number is written out anew, so 2.50 reaches the main window as 2.5.
        QTest::newRow("general number format") << true << false << ""
                                               << "2.50" << none << "2.50"
                                               << "2.5";
        // In exact mode the limit is the calibrated minimum and is inclusive: against 4, a 3 is
        // refused here and a 4 is accepted in the next row.
        QTest::newRow("exact: below the calibrated minimum") << true << true << "4"
                                                             << "3" << none << "3"
                                                             << "";
        QTest::newRow("exact: at the calibrated minimum") << true << true << "4"
                                                          << "4" << none << "4"
                                                          << "4";
        // An empty minimum acts as 0, so 0 passes. This also shows that the one-second limit of
        // the other mode does not apply in exact mode. The accepted text "0" is not empty, so the
        // row counts as accepted.
        QTest::newRow("exact: never calibrated") << true << true << ""
                                                 << "0" << none << "0"
                                                 << "0";
        QTest::newRow("snap end to next ignores calval") << true << false << "20"
                                                         << "5" << none << "5"
                                                         << "5";
    }
    void quickSetThenOk() {
        QFETCH(bool, addMode);
        QFETCH(bool, exactMode);
        QFETCH(QString, calval);
        QFETCH(QString, typed);
        QFETCH(QStringList, buttons);
        QFETCH(QString, seti);
        QFETCH(QString, accepted);

        WindowFixture f;
        IntervalDialog &dialog = openDialog(f.app());
        dialog.timing().setAddMode(addMode);
        dialog.timing().setExact(exactMode);
        dialog.timing().setCalibratedMinimum(calval);
        // A countdown of 7 and a timer interval of 250 are values OK would not produce by itself.
        // The 250 must change to 1000 only when seti is accepted, and the 7 must stay in both
        // cases.
        f.app().runState().setCountdown(QStringLiteral("7"));
        f.w().Timersec->setInterval(250);

        // Set after the dialog was opened, because showing it fills seti from the interval and
        // would overwrite the row's text.
        dialog.seti->setText(typed);
        for (const QString &name : buttons)
            QTest::mouseClick(dialog.findChild<QPushButton *>(name), Qt::LeftButton);
        QCOMPARE(dialog.seti->text(), seti);

        QTest::mouseClick(dialog.OK, Qt::LeftButton);
        // Refusing is silent: the interval keeps its default 10, the dialog stays open and the
        // timer is not touched.
        if (accepted.isEmpty()) {
            QCOMPARE(f.w().interval->text(), QStringLiteral("10"));
            QVERIFY(dialog.isVisible());
            QCOMPARE(f.w().Timersec->interval(), 250);
        } else {
            QCOMPARE(f.w().interval->text(), accepted);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(f.w().Timersec->interval(), 1000);
        }
        QCOMPARE(f.w().tonext->text(), QStringLiteral("7"));
        // Accepting an interval does not start a run.
        QVERIFY(!f.w().isRunActive());
    }

    void cancelAndEscapeCloseWithoutAccepting() {
        WindowFixture f;
        IntervalDialog &dialog = openDialog(f.app());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // 30 would be accepted by OK, so an interval still at 10 shows that closing this way
        // applies nothing.
        dialog.seti->setText(QStringLiteral("30"));
        QTest::mouseClick(dialog.CANCEL, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f.w().interval->text(), QStringLiteral("10"));

        openDialog(f.app());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.seti->setText(QStringLiteral("30"));
        // The key goes to the edit field, where the focus is while typing, so this also shows that
        // the field lets Esc through to the dialog.
        QTest::keyClick(dialog.seti, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f.w().interval->text(), QStringLiteral("10"));
    }

    void activationRefillsSeti() {
        WindowFixture f;
        f.w().show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window));
        IntervalDialog &dialog = openDialog(f.app());
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        activate(&dialog);

        // Typing, then going to the main window and back, shows the interval again.
        dialog.seti->setText(QStringLiteral("45"));
        // 12 differs from both the typed 45 and the default 10, so seti can show it only by
        // reading the current interval again.
        f.app().runState().setInterval(QStringLiteral("12"));
        // The main window has to become active in between, as the refill comes with the return
        // from it.
        activate(f.window);
        activate(&dialog);
        QCOMPARE(dialog.seti->text(), QStringLiteral("12"));

        // Coming back from one of the program's message boxes is no return
        // from another window: what was written into seti stays.
        dialog.seti->setText(QStringLiteral("3"));
        // The box belongs to the dialog and is opened with show(), so the test keeps control and
        // can move the activation itself. The interval is still 12 here, so a refill would turn
        // the 3 into 12.
        QMessageBox box(QMessageBox::Information, QStringLiteral("box"), QStringLiteral("text"),
                        QMessageBox::Ok, &dialog);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        activate(&box);
        box.hide();
        activate(&dialog);
        QCOMPARE(dialog.seti->text(), QStringLiteral("3"));
    }

    void intervalMenuStopsTheRunBeforeShowing() {
        WindowFixture f;
        // Installed before the menu is used, so that the first show is caught. intervalDialog()
        // can be called before the dialog has ever been visible.
        ShowProbe probe(f.w(), &f.app().intervalDialog());
        f.w().STARTEVENT->click();
        // Makes sure a run really is going; otherwise a red lamp at showing would prove nothing.
        QVERIFY(f.w().isRunActive());
        QVERIFY(f.w().Timersec->isActive());

        f.w().MNU_INTERVAL->trigger();
        // Exactly one entry, and it is red: the dialog was shown once, and the run had been
        // stopped by then, not afterwards.
        QCOMPARE(probe.lampsAtShow, QList<RunLamp>{RunLamp::Red});
        QVERIFY(f.app().intervalDialog().isVisible());
        QVERIFY(!f.w().Timersec->isActive());
        QCOMPARE(f.w().tonext->text(), QString());
        QVERIFY(f.w().isEnabled()); // not modal: the main window stays usable
    }
};

QTEST_MAIN(IntervalDialogTest)
#include "tst_interval_dialog.moc"
