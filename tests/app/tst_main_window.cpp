#include "app/main_window.h"
#include "core/auto_run.h"
#include "window_fixture.h"
#include "windows/message_presenter.h"
#include "windows/status_window.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// The controls that Tab visits from the current focus, in a few rounds.
QSet<QWidget *> tabStops() {
    QSet<QWidget *> stops;
    for (int stroke = 0; stroke < 16; ++stroke) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.insert(QApplication::focusWidget());
    }
    return stops;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The menus are shut while a snap is under way. A menu the user opened
    // just before (in the countdown) is shut with them: a click or a key on
    // its items starts nothing until the snap is over (Interval would end the
    // run and drop the snap waiting for its frame).
    void menuOpenedBeforeALockTakesNoClick_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("Return") << true;
    }
    void menuOpenedBeforeALockTakesNoClick() {
        QFETCH(bool, byKey);
        WindowFixture f;
        MainWindow &w = f.w();
        f.showActive();
        QSignalSpy interval(w.MNU_INTERVAL, &QAction::triggered);
        w.Options->popup(w.mapToGlobal(QPoint(60, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(w.Options));
        w.lockControls();
        const QPoint item = w.Options->actionGeometry(w.MNU_INTERVAL).center();
        const auto choose = [&] {
            if (byKey) {
                w.Options->setActiveAction(w.MNU_INTERVAL);
                QTest::keyClick(w.Options, Qt::Key_Return);
            } else {
                QTest::mouseClick(w.Options, Qt::LeftButton, {}, item);
            }
        };
        if (w.Options->isVisible())
            choose();
        QCOMPARE(interval.size(), 0);

        w.unlockControls();
        if (!w.Options->isVisible()) {
            w.Options->popup(w.mapToGlobal(QPoint(60, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(w.Options));
        }
        choose();
        QCOMPARE(interval.size(), 1);
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->close();
        }
    }

    // The one notice box of an unattended run: a report renewed at every
    // snap shows once, a different one joins it (newest first) instead of
    // hiding it, the oldest go past a few, and a closed box starts afresh.
    void noticeShowsEachReportOnce() {
        DialogMessagePresenter messages(nullptr);
        const auto shownText = [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (box && box->isVisible())
                    return box->text();
            }
            return QString();
        };
        messages.notify("Pixlo", "A");
        messages.notify("Pixlo", "B");
        messages.notify("Pixlo", "A");
        QCOMPARE(shownText(), QString("A\n\nB"));
        for (const char *report : {"C", "D", "E"})
            messages.notify("Pixlo", report);
        QCOMPARE(shownText(), QString("E\n\nD\n\nC\n\nA"));

        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(window))
                box->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        messages.notify("Pixlo", "F");
        QCOMPARE(shownText(), QString("F"));
    }

    // A notice waits for no answer and leaves the window's buttons free.
    void noticeLeavesTheButtonsFree() {
        WindowFixture f;
        MainWindow &w = f.w();
        w.move(0, 0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DialogMessagePresenter messages(&w);
        messages.notify("Pixlo", "The picture could not be saved.");
        QMessageBox *box = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *shown = qobject_cast<QMessageBox *>(window);
            if (shown && shown->isVisible() && shown->text().startsWith("The picture"))
                box = shown;
        }
        QVERIFY(box);
        QVERIFY(!box->isModal());
        QVERIFY(!box->frameGeometry().intersects(w.frameGeometry()));
        box->close();
    }

    void startsWithTheDefaults() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QCOMPARE(w.SAVETYPE->text(), QString("PCX"));
        // The type menu: its items in order, all enabled, PCX checked.
        QStringList typeItems;
        for (QAction *action : w.MNU_type->actions())
            typeItems << QStringLiteral("%1 %2 %3%4")
                             .arg(action->objectName(), action->text())
                             .arg(action->isEnabled() ? "on" : "off")
                             .arg(action->isChecked() ? " checked" : "");
        QCOMPARE(typeItems,
                 (QStringList{"MNU_JPG JPG (aka J-Peg) on", "MNU_pcx PCX on checked",
                              "MNU_bmp BMP on", "MNU_targa Targa on", "MNU_png PNG on"}));
        QCOMPARE(w.SSIZE->text(), QString("320 x 240"));
        QCOMPARE(w.JPG_QU->text(), QString("60"));
        QCOMPARE(w.interval->text(), QString("10"));
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(w.LASTSNAP->text(), QString("none"));
        QCOMPARE(w.tonext->text(), QString());
        QVERIFY(w.IR->isVisibleTo(&w) && !w.IY->isVisibleTo(&w) && !w.IG->isVisibleTo(&w));
        QVERIFY(w.MNU_SN_STOP->isChecked() && !w.MNU_SN_DONOT->isChecked());
        QVERIFY(w.MNU_SOS->isChecked());
        QVERIFY(w.no_monitor->isChecked() && !w.MNU_BW->isChecked());
        QVERIFY(w.MNU_VMOVING->isChecked() && w.MNU_ITAPE->isChecked());
        QVERIFY(w.windowTitle().startsWith("Pixlo - "));
        QVERIFY(w.windowTitle().contains(f.device.sourceDescription()));
        QCOMPARE(w.width(), twips(7480));
        QCOMPARE(w.centralWidget()->height(), twips(3810));
    }

    // The window and the status window show the run's state as it changes,
    // whoever changes it; the window keeps none of it.
    void windowsShowTheRunState() {
        WindowFixture f;
        MainWindow &w = f.w();
        RunState &run = f.app().runState();
        QCOMPARE(w.Timersec, &run.countdownTimer());
        QCOMPARE(w.sdelay, &run.saveTimer());

        run.setInterval(QStringLiteral("2.5"));
        run.setCountdown(QStringLiteral("7"));
        run.setLastSnap(QStringLiteral("12:34:56"));
        run.setStatus(QStringLiteral("Taking Snap"));
        QCOMPARE(w.interval->text(), QString("2.5"));
        QCOMPARE(w.tonext->text(), QString("7"));
        QCOMPARE(f.app().statusWindow().countdownText(), QString("7"));
        QCOMPARE(w.LASTSNAP->text(), QString("12:34:56"));
        QCOMPARE(w.windowTitle(), QString("Pixlo - Taking Snap"));

        const QList<QPair<RunLamp, ClickableImage *>> lamps{
            {RunLamp::Yellow, w.IY}, {RunLamp::Green, w.IG}, {RunLamp::Red, w.IR}};
        for (const auto &[lamp, image] : lamps) {
            run.setLamp(lamp);
            for (ClickableImage *each : {w.IR, w.IY, w.IG})
                QCOMPARE(each->isVisibleTo(&w), each == image);
            QCOMPARE(w.windowIcon().pixmap(32).toImage(),
                     QIcon(w.lampPicture(lamp)).pixmap(32).toImage());
        }
    }

    void sourceOptionsReachTheDevice() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        const DeviceProperties &device = f.device.properties();

        w.MNU_BW->trigger();
        QVERIFY(w.MNU_BW->isChecked());
        QCOMPARE(device.colorMode, false);
        w.MNU_BW->trigger();
        QVERIFY(!w.MNU_BW->isChecked());
        QCOMPARE(device.colorMode, true);

        w.no_monitor->trigger();
        QVERIFY(!w.no_monitor->isChecked());
        QCOMPARE(device.monitorConnected, 1);

        w.MNU_VSTILL->trigger();
        w.MNU_VSTILL->trigger(); // the ticked item again changes nothing visible
        QVERIFY(w.MNU_VSTILL->isChecked() && !w.MNU_VMOVING->isChecked());
        QCOMPARE(device.stillVideo, 1);

        w.MNU_ICAMERA->trigger();
        QVERIFY(w.MNU_ICAMERA->isChecked() && !w.MNU_ITAPE->isChecked());
        QCOMPARE(device.cameraInput, true);
    }

    void autoEventMenuWidensTheWindow() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.AE->trigger();
        QVERIFY(w.AE->isChecked());
        QCOMPARE(w.width(), twips(9550));
        w.AE->trigger();
        QCOMPARE(w.width(), twips(7480));
    }

    // The Auto Event frame's controls take the focus only while the window
    // is wide enough to show them; the run lamp (which opens the status
    // window) takes it always.
    void tabReachesTheAutoEventFrameOnlyWhenShown() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.showActive();
        w.STARTEVENT->setFocus(Qt::TabFocusReason);
        const QSet<QWidget *> narrow = tabStops();
        QCOMPARE(narrow, (QSet<QWidget *>{w.IR, w.STARTEVENT, w.STOPEVENT, w.SNAPNOW}));

        w.AE->trigger();
        QVERIFY(tabStops().contains(w.AE_start));
        w.AE_start->setFocus(Qt::TabFocusReason);
        w.AE->trigger();
        QVERIFY(!w.Frame1->isAncestorOf(QApplication::focusWidget()));
    }

    // While a snap locks the controls no control has the focus (it used to
    // drop into the Auto Event frame, cut off or not). After the save step it
    // is back where it was, with its focus frame (after a mouse click too),
    // and a key presses SNAP NOW again.
    void focusComesBackAfterTheSave_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("wide");
        QTest::newRow("SNAP NOW by key, frame cut off") << "key" << false;
        QTest::newRow("SNAP NOW by key, frame shown") << "key" << true;
        QTest::newRow("SNAP NOW by mouse") << "mouse" << false;
        QTest::newRow("timed snap, focus on STOP") << "timed" << true;
    }
    void focusComesBackAfterTheSave() {
        QFETCH(QString, way);
        QFETCH(bool, wide);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        if (wide)
            w.AE->trigger();
        f.showActive();
        const bool timed = way == QLatin1String("timed");
        QWidget *const focused = timed ? w.STOPEVENT : w.SNAPNOW;
        if (timed)
            app.autoRun().start(); // "No Delay on Start click": the first tick snaps
        focused->setFocus(Qt::TabFocusReason);
        f.device.autoDeliver = false;

        if (timed)
            app.autoRun().tick();
        else if (way == QLatin1String("mouse"))
            QTest::mouseClick(w.SNAPNOW, Qt::LeftButton);
        else
            QTest::keyClick(w.SNAPNOW, Qt::Key_Space);
        QVERIFY(!w.SNAPNOW->isEnabled());
        QVERIFY(!QApplication::focusWidget());
        f.device.deliverPicture();
        QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(w.testAttribute(Qt::WA_KeyboardFocusChange));

        w.SNAPNOW->setFocus(Qt::TabFocusReason);
        f.device.calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(f.device.calls.count("Snap"), 1);
    }

    void snapNowWithTheRealDeviceWritesThePicture() {
        WindowFixture f(true, WindowFixture::Device::Real);
        QCOMPARE(f.snappy->sourceDescription(), QString("built-in test source"));
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.show();
        QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
        QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.FILEN->text() == "PX_00001", 10000);
        QImageReader reader(f.path("PX_00000.PCX"));
        QCOMPARE(reader.read().size(), QSize(320, 240));
        QVERIFY(f.messages.notices.isEmpty());
        QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
