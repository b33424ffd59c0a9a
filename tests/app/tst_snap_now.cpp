#include "app/key_repeat_filter.h"
#include "app/main_window.h"
#include "app/snap_now_button.h"
#include "core/auto_run.h"
#include "core/snap_controller.h"
#include "core/snap_timing.h"
#include "window_fixture.h"
#include "windows/artwork.h"

#include <QAction>
#include <QDialog>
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

// A modal dialog of the window, open until the event loop first runs: the
// window gets no input meanwhile.
void openAndCloseModalDialog(QWidget *window) {
    QDialog dialog(window);
    QTimer::singleShot(0, &dialog, &QDialog::reject);
    dialog.exec();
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
        app.runState().setCountdown("8");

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
        app.runState().setCountdown("8");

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
        QCOMPARE(f.device.lastSnapRequest.fileName, f.path("PX_00000.PCX"));
    }

    void releaseGivesUpAPendingReplace() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.snapController().setReplacePending(true);
        w.snd->show();
        w.snd2->show();
        app.snapNow().release();
        QVERIFY(!app.snapController().replacePending());
        QVERIFY(!w.snd->isVisibleTo(&w));
        QVERIFY(!w.snd2->isVisibleTo(&w));
    }

    // The lamps a hold changes are the run's state, which the window shows:
    // a press turns the snap lamp to "getting ready" and hides a pending
    // replace, a hold cancelled puts the replace lamp back as it was.
    void holdShowsItsLampsThroughTheRunState() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        RunState &run = app.runState();
        run.setReplaceLamp(ReplaceLamp::Pending);
        QVERIFY(w.snd->isVisibleTo(&w));

        app.snapNow().press();
        QCOMPARE(run.snapLamp(), SnapLamp::Off);
        QCOMPARE(run.replaceLamp(), ReplaceLamp::None);
        QVERIFY(w.SNOFF->isVisibleTo(&w));
        QVERIFY(!w.snd->isVisibleTo(&w));

        app.snapNow().cancelHold();
        QCOMPARE(run.snapLamp(), SnapLamp::None);
        QCOMPARE(run.replaceLamp(), ReplaceLamp::Pending);
        QVERIFY(!w.SNOFF->isVisibleTo(&w));
        QVERIFY(w.snd->isVisibleTo(&w));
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

    // Under Wayland Qt's own repeat timer marks a held key's repeats: a
    // release and a press, both marked, sent through the window system as
    // its plug-in sends them. With no X server to ask (the guard's key
    // state says "not down" there), the marked releases pass the guard and
    // the controls take them as repeats: one picture, one click.
    void markedRepeatsWithoutAnXServer_data() {
        QTest::addColumn<bool>("snapNow");
        QTest::newRow("SNAP NOW") << true;
        QTest::newRow("START") << false;
    }
    void markedRepeatsWithoutAnXServer() {
        QFETCH(bool, snapNow);
        QVERIFY(QGuiApplication::platformName() != QLatin1String("xcb"));
        WindowFixture f;
        MainWindow &w = f.w();
        f.device.autoDeliver = false;
        f.showActive();
        QPushButton *button = snapNow ? w.SNAPNOW : w.STARTEVENT;
        button->setFocus(Qt::TabFocusReason);
        QVERIFY(button->hasFocus());
        QSignalSpy clicks(w.STARTEVENT, &QPushButton::clicked);
        f.device.calls.clear();
        QWindow *window = w.windowHandle();
        const QString space = QStringLiteral(" ");
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, space);
        for (int repeat = 0; repeat < 5; ++repeat) {
            qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, space,
                              true);
            qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, space, true);
        }
        QCOMPARE(f.device.calls.count("Snap"), 0);
        QCOMPARE(clicks.count(), 0);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, space);
        QCOMPARE(f.device.calls.count("Snap"), snapNow ? 1 : 0);
        QCOMPARE(clicks.count(), snapNow ? 0 : 1);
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

    // A modal dialog opened while SNAP NOW is held takes the release: the hold
    // ends as a snap called off, the window as before the press, a paused
    // countdown going on less the time the hold took. A release that still
    // reaches the button afterwards takes no picture.
    void holdEndsWhenAModalDialogTakesTheRelease_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("delayOption");
        QTest::newRow("mouse, stop option") << false << false;
        QTest::newRow("mouse, delay option") << false << true;
        QTest::newRow("Space, delay option") << true << true;
    }
    void holdEndsWhenAModalDialogTakesTheRelease() {
        QFETCH(bool, byKey);
        QFETCH(bool, delayOption);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        if (delayOption)
            app.snapNow().selectDelayOption();
        app.autoRun().start();
        app.runState().setCountdown("8");
        focusSnapNow(f);
        f.device.calls.clear();
        f.clock.set(100.0);
        if (byKey)
            QTest::keyPress(w.SNAPNOW, Qt::Key_Space);
        else
            QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QVERIFY(!w.STARTEVENT->isEnabled());

        f.clock.set(103.5);
        openAndCloseModalDialog(&w);
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QCOMPARE(f.device.calls.last(), QString("Abort"));
        QVERIFY(w.STARTEVENT->isEnabled() && w.STOPEVENT->isEnabled() && w.SNAPNOW->isEnabled());
        QVERIFY(!w.MNU_SETNAME->isEnabled()); // as during the run before the press
        QVERIFY(!w.SNOFF->isVisibleTo(&w) && !w.SNON->isVisibleTo(&w));
        QCOMPARE(w.isRunActive(), delayOption);
        QCOMPARE(w.Timersec->isActive(), delayOption);
        QCOMPARE(w.tonext->text(), delayOption ? QString("4") : QString());

        if (byKey)
            QTest::keyRelease(w.SNAPNOW, Qt::Key_Space);
        else
            QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
        QVERIFY(!f.device.calls.contains("Snap"));
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));

        // The next hold snaps as ever.
        QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    // The same on the real device: nothing is written, the picture area goes
    // back from the live frames of the hold to the last picture, and the
    // next snap takes the counter's number the cancelled one did not use.
    void cancelledHoldWritesNothing() {
        WindowFixture f(true, WindowFixture::Device::Real);
        MainWindow &w = f.w();
        w.show();
        QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QString("Pixlo - Ready to Snap"), 15000);
        openAndCloseModalDialog(&w);
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QCOMPARE(w.PXP->pixmap(Qt::ReturnByValue).toImage(), artwork(Artwork::NoPicture).toImage());
        QVERIFY(w.STARTEVENT->isEnabled() && w.STOPEVENT->isEnabled());
        QVERIFY(w.MNU_SETNAME->isEnabled());

        QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(w.windowTitle(), QString("Pixlo - Idle"), 15000);
        QCOMPARE(QDir(f.dir.path()).entryList({"PX_*"}, QDir::Files), QStringList{"PX_00000.PCX"});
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
