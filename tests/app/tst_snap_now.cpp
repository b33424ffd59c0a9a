#include "app/key_repeat_filter.h"
#include "app/main_window.h"
#include "app/snap_cycle.h"
#include "app/snap_now_button.h"
#include "schedule/auto_run.h"
#include "schedule/snap_timing.h"
#include "window_fixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// A shown, active window with the keyboard focus on SNAP NOW.
void focusSnapNow(WindowFixture &f) {
    f.showActive();
    f.w().SNAPNOW->setFocus(Qt::TabFocusReason);
    QVERIFY(f.w().SNAPNOW->hasFocus());
}

// One stroke of a key as the keyboard makes it: the press goes to the control
// that has the focus, the release to the one that has it afterwards.
void strokeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    QTest::keyRelease(QApplication::focusWidget(), key, modifiers);
}

} // namespace

class SnapNowTest : public QObject {
    Q_OBJECT
private slots:
    void stopOptionEndsTheRun() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.autoRun().start();
        w.tonext->setText("8");

        app.snapNow().press();
        QCOMPARE(w.tonext->text(), QString());
        QVERIFY(!w.isRunActive());
        QVERIFY(!w.Timersec->isActive());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Snap Now (turn on)"));
        QVERIFY(w.SNOFF->isVisibleTo(&w));
        QVERIFY(!w.STARTEVENT->isEnabled());
        QVERIFY(w.SNAPNOW->isEnabled());

        app.snapNow().release();
        QCOMPARE(w.windowTitle(), QString("Pixlo - Snap Now!"));
        QVERIFY(!w.SNAPNOW->isEnabled());
        f.saveSnappedPicture();
        QVERIFY(!w.isRunActive());
        QVERIFY(!w.Timersec->isActive());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
        QVERIFY(!w.MNU_SETNAME->isEnabled()); // until the next STOP
        QVERIFY(f.device.calls.contains("PrepareToSnap"));
    }

    void delayOptionTakesTheSnapTimeOffTheCountdown_data() {
        QTest::addColumn<double>("pressedAt");
        QTest::addColumn<double>("savedAt");
        QTest::addColumn<QString>("countdown");
        QTest::newRow("3.5 s") << 100.0 << 103.5 << "4";
        QTest::newRow("past the countdown") << 100.0 << 107.6 << "0";
        QTest::newRow("across midnight") << 86398.0 << 1.5 << "4";
    }
    void delayOptionTakesTheSnapTimeOffTheCountdown() {
        QFETCH(double, pressedAt);
        QFETCH(double, savedAt);
        QFETCH(QString, countdown);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        w.MNU_SN_DONOT->trigger();
        QVERIFY(w.MNU_SN_DONOT->isChecked() && !w.MNU_SN_STOP->isChecked());
        app.autoRun().start();
        w.tonext->setText("8");

        f.clock.set(pressedAt);
        app.snapNow().press();
        QVERIFY(w.isRunActive());
        QVERIFY(!w.Timersec->isActive());
        QCOMPARE(w.tonext->text(), QString("8"));
        app.snapNow().release();
        f.clock.set(savedAt);
        f.saveSnappedPicture();
        QCOMPARE(w.tonext->text(), countdown);
        QVERIFY(w.Timersec->isActive());
        QCOMPARE(app.snapNow().timing().snapnowtime, 0.0);
    }

    void delayOptionWhileIdleKeepsThePressTime() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.snapNow().selectDelayOption();
        f.clock.set(500);
        app.snapNow().press();
        app.snapNow().release();
        f.saveSnappedPicture();
        QCOMPARE(app.snapNow().timing().snapnowtime, 500.0);
        QVERIFY(!w.isRunActive());
    }

    void releaseWithoutPressStillSnaps() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        f.device.calls.clear();
        app.snapNow().release();
        QCOMPARE(f.device.calls, QStringList{"Snap"});
        QCOMPARE(f.device.properties().saveFileName, f.path("PX_00000.PCX"));
    }

    void releaseGivesUpAPendingReplace() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.snapCycle().setReplacePending(true);
        w.snd->show();
        w.snd2->show();
        app.snapNow().release();
        QVERIFY(!app.snapCycle().replacePending());
        QVERIFY(!w.snd->isVisibleTo(&w));
        QVERIFY(!w.snd2->isVisibleTo(&w));
    }

    void keyRepeatsPressAgainAndOneReleaseSnaps() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        f.device.calls.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
        QKeyEvent repeatPress(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(w.SNAPNOW, &press);
        QApplication::sendEvent(w.SNAPNOW, &repeatRelease);
        QApplication::sendEvent(w.SNAPNOW, &repeatPress);
        QApplication::sendEvent(w.SNAPNOW, &release);
        QCOMPARE(f.device.calls.count("PrepareToSnap"), 2);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    // Keys that move the focus on, and the modifier keys of a combination,
    // neither press nor release SNAP NOW when they pass it: no picture, and a
    // running countdown goes on.
    void movingTheFocusPastSnapNowTakesNoPicture_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier);
    }
    void movingTheFocusPastSnapNowTakesNoPicture() {
        QFETCH(int, modifiers);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.autoRun().start();
        focusSnapNow(f);
        f.device.calls.clear();

        QSet<QWidget *> visited;
        for (int stroke = 0; stroke < 12; ++stroke) {
            strokeKey(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
            visited.insert(QApplication::focusWidget());
        }
        QCOMPARE(f.device.calls, QStringList());
        QVERIFY(visited.contains(w.SNAPNOW));
        QVERIFY(visited.contains(w.STARTEVENT));
        QVERIFY(w.isRunActive());
        QVERIFY(w.Timersec->isActive());
        QVERIFY(w.STARTEVENT->isEnabled() && w.STOPEVENT->isEnabled());
    }

    // Any other key on the focused button presses it and its release takes
    // the picture; the arrow keys stay on the button for their release.
    void keyOnTheFocusedButtonTakesOnePicture_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("A") << int(Qt::Key_A);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void keyOnTheFocusedButtonTakesOnePicture() {
        QFETCH(int, key);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        focusSnapNow(f);
        f.device.calls.clear();
        strokeKey(Qt::Key(key));
        QCOMPARE(f.device.calls.count("PrepareToSnap"), 1);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    // A busy program gets a held key's repeats as plain release and press
    // pairs; while the key is still down on the keyboard no release snaps,
    // and the one that ends the hold takes the one picture.
    void unmarkedRepeatsOfAHeldKeyTakeOnePicture() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        focusSnapNow(f);
        bool keyDown = true;
        app.keyRepeatFilter().isKeyStillDown = [&keyDown](quint32) { return keyDown; };
        f.device.calls.clear();
        for (int repeat = 0; repeat < 5; ++repeat) {
            QTest::keyPress(w.SNAPNOW, Qt::Key_Space);
            QTest::keyRelease(w.SNAPNOW, Qt::Key_Space);
        }
        QCOMPARE(f.device.calls.count("Snap"), 0);
        keyDown = false;
        QTest::keyRelease(w.SNAPNOW, Qt::Key_Space);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    // The same on START: one click for the whole hold, not one a repeat.
    void unmarkedRepeatsOfAHeldKeyClickStartOnce() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.showActive();
        w.STARTEVENT->setFocus();
        bool keyDown = true;
        app.keyRepeatFilter().isKeyStillDown = [&keyDown](quint32) { return keyDown; };
        QSignalSpy clicks(w.STARTEVENT, &QPushButton::clicked);
        for (int repeat = 0; repeat < 5; ++repeat) {
            QTest::keyPress(w.STARTEVENT, Qt::Key_Space);
            QTest::keyRelease(w.STARTEVENT, Qt::Key_Space);
        }
        QCOMPARE(clicks.count(), 0);
        keyDown = false;
        QTest::keyRelease(w.STARTEVENT, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
    }

    // Only the release of a key whose press the button received counts; the
    // second of two held keys does not snap again.
    void releaseOfAKeyPressedElsewhereIsIgnored() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        focusSnapNow(f);
        f.device.calls.clear();
        QTest::keyRelease(w.SNAPNOW, Qt::Key_Space);
        QCOMPARE(f.device.calls, QStringList());

        QTest::keyPress(w.SNAPNOW, Qt::Key_A);
        QTest::keyPress(w.SNAPNOW, Qt::Key_B);
        QTest::keyRelease(w.SNAPNOW, Qt::Key_A);
        QCOMPARE(f.device.calls.count("Snap"), 1);
        f.saveSnappedPicture();
        QVERIFY(w.SNAPNOW->hasFocus());
        QTest::keyRelease(w.SNAPNOW, Qt::Key_B);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    void mouseOnTheButtonTakesOnePicture() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.show();
        QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(f.path("PX_00000.PCX")));
        QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QVERIFY(w.SNAPNOW->isEnabled());
    }
};

QTEST_MAIN(SnapNowTest)
#include "tst_snap_now.moc"
