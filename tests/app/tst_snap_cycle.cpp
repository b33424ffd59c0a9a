/*
 * Plays snaps from start to finish on a scripted device and checks which file is written, what the
 * counter shows and how the window is left. A snap locks the controls; the device reports the
 * grab, then sends the picture, and the save step writes it, moves the name on and unlocks the
 * controls. During a run the countdown timer then starts again. Tests that look between these
 * stages switch automatic delivery off and call each stage themselves. The others cover names
 * already taken, failed and aborted grabs, a snap begun during a save, and the replacing of one
 * fixed picture.
 */
#include "app/main_window.h"
#include "app/post_snap_command.h"
#include "app/snap_now_button.h"
#include "core/auto_event_clock.h"
#include "core/auto_run.h"
#include "core/fixed_name_replace.h"
#include "core/post_snap_command_settings.h"
#include "core/snap_controller.h"
#include "core/snap_files.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "schedule/auto_events.h"
#include "test_files.h"
#include "window_fixture.h"
#include "windows/clickable_image.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Starts a run and lets the countdown run out, as the first tick after START does.
void takeTimedSnap(PixloApp &app) {
    // Setting the countdown to 1 after the start makes the very next tick take the snap, so no
    // test has to wait for the timer.
    app.autoRun().start();
    app.runState().setCountdown(QStringLiteral("1"));
    app.autoRun().tick();
}

// True only when all seven controls are disabled. It is not the opposite of controlsUnlocked(): a
// window with some controls enabled and some not fails both, so a half-finished lock or unlock is
// noticed.
bool controlsLocked(const MainWindow &window) {
    bool anyEnabled = false;
    for (QWidget *button : {window.STARTEVENT, window.STOPEVENT, window.SNAPNOW})
        anyEnabled |= button->isEnabled();
    for (QMenu *menu : {window.MNU_file, window.Options, window.MNU_type, window.MNU_SNAP_SIZE})
        anyEnabled |= menu->menuAction()->isEnabled();
    return !anyEnabled;
}

// One control left disabled is enough to make this false. A menu is judged by its menuAction(),
// the entry that opens it.
bool controlsUnlocked(const MainWindow &window) {
    bool allEnabled = true;
    for (QWidget *button : {window.STARTEVENT, window.STOPEVENT, window.SNAPNOW})
        allEnabled &= button->isEnabled();
    for (QMenu *menu : {window.MNU_file, window.Options, window.MNU_type, window.MNU_SNAP_SIZE})
        allEnabled &= menu->menuAction()->isEnabled();
    return allEnabled;
}

} // namespace

class SnapCycleTest : public QObject {
    Q_OBJECT
private slots:
    // Follows one timed snap stage by stage: grab under way, grab reported, picture received,
    // picture saved. The window title and the lamps are checked in between, so a change in the
    // order of the stages shows up here.
    void timedSnapSavesAdvancesAndRearms() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // This time is expected again in LASTSNAP once the picture is saved.
        f.clock.setTime(9, 30, 15);
        f.device.autoDeliver = false;
        takeTimedSnap(app);

        QVERIFY(controlsLocked(w));
        QVERIFY(w.MA->menuAction()->isEnabled());
        QVERIFY(w.IG->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Taking Snap"));

        f.device.deliverPicture(); // the picture itself comes in a later turn
        QCOMPARE(w.windowTitle(), QString("Pixlo - Image Snapped"));
        QVERIFY(w.isnapped->isVisibleTo(&w) && !w.isave->isVisibleTo(&w));
        f.device.sendPendingPicture();
        QVERIFY(w.isave->isVisibleTo(&w));
        QVERIFY(w.sdelay->isActive());
        // The sdelay timer is running by now and the save step is called directly instead of
        // waiting for it. Saving may end in a later turn of the event loop, hence the polling that
        // follows.
        app.snapController().saveStep();
        QTRY_VERIFY(!app.snapController().isSaving());

        const QString saved = f.path("PX_00000.PCX");
        QCOMPARE(f.device.savedFiles, QStringList{saved});
        // FILEN shows the name for the next snap, not the one just saved.
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
        QCOMPARE(w.LASTSNAP->text(), QString("09:30:15"));
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QVERIFY(controlsUnlocked(w));
        QVERIFY(!w.MNU_SETNAME->isEnabled()); // only STOP gives it back
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QVERIFY(!w.isave->isVisibleTo(&w));
        QCOMPARE(f.device.calls.last(), QString("Abort"));
    }

    // Automatic delivery stays on here, so nothing is called by hand after the tick. The event
    // loop that runs inside QTRY_COMPARE carries the cycle to its end.
    void deviceEventsDriveTheWholeCycle() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        takeTimedSnap(app);
        QTRY_COMPARE(w.FILEN->text(), QString("PX_00001"));
        QVERIFY(QFile::exists(f.path("PX_00000.PCX")));
        QVERIFY(controlsUnlocked(w));
    }

    void counterLimitStopsTheRunAndNeverOverwrites() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        // 99998 is the next number to be used. Saving it moves the name to 99999, and reaching
        // that number ends the run.
        app.fileNameDialog().advanceCounter(QStringLiteral("99998"));

        takeTimedSnap(app);
        f.saveSnappedPicture();
        QCOMPARE(w.FILEN->text(), QString("PX_99999"));
        QVERIFY(!w.isRunActive());
        QVERIFY(!w.Timersec->isActive());

        // The last number is used once...
        f.device.snap();
        // A snap can still be taken after the run has ended, and it uses 99999. The name then
        // stays there instead of starting again at 00000.
        f.saveSnappedPicture();
        QVERIFY(QFile::exists(f.path("PX_99999.PCX")));
        QCOMPARE(w.FILEN->text(), QString("PX_99999"));

        // ...and never again: the picture under it stays as it was.
        QVERIFY(writeFile(f.path("PX_99999.PCX"), "first"));
        f.device.snap();
        f.saveSnappedPicture();
        QCOMPARE(readFile(f.path("PX_99999.PCX")), QByteArray("first"));
        // The single notice belongs to the refused snap. Reaching the last number and using it
        // gave none.
        QCOMPARE(f.messages.notices.size(), 1);
        QCOMPARE(w.FILEN->text(), QString("PX_99999"));
        QVERIFY(controlsUnlocked(w));
    }

    // Counter mode never replaces a picture that is there: the snap takes the
    // next free number, and each jump is told once.
    void counterSkipsPicturesThatExist_data() {
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<int>("snaps");
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("filen");
        QTest::addColumn<int>("notices");

        // The first snap jumps from 0 to 3 and gives one notice for the three numbers passed over.
        // The second finds 4 free and gives none.
        QTest::newRow("a run of pictures")
            << "00000" << QStringList{"PX_00000.PCX", "PX_00001.PCX", "PX_00002.PCX"} << 2
            << QStringList{"PX_00003.PCX", "PX_00004.PCX"} << "PX_00005" << 1;
        // 0 is taken, so the first snap jumps to 1. The counter then stands at 2, which is taken
        // too, so the second snap jumps to 3 and gives a second notice.
        QTest::newRow("a gap: one notice per jump")
            << "00000" << QStringList{"PX_00000.PCX", "PX_00002.PCX"} << 2
            << QStringList{"PX_00001.PCX", "PX_00003.PCX"} << "PX_00004" << 2;
        // The snap is saved as PCX, so a JPG with the same number does not stand in its way.
        QTest::newRow("another type is no picture of this name")
            << "00000" << QStringList{"PX_00000.JPG"} << 1 << QStringList{"PX_00000.PCX"}
            << "PX_00001" << 0;
        QTest::newRow("a directory at the next name")
            << "00000" << QStringList{"dir:PX_00000.PCX"} << 2
            << QStringList{"PX_00001.PCX", "PX_00002.PCX"} << "PX_00003" << 1;
        // A dangling link has to count as taken although QFile::exists() returns false for one, so
        // a plain test for existence would not pass this row.
        QTest::newRow("a dangling link and a pipe")
            << "00000" << QStringList{"link:PX_00000.PCX", "pipe:PX_00001.PCX"} << 1
            << QStringList{"PX_00002.PCX"} << "PX_00003" << 1;
        // There is no number after 99999 to move to, so nothing is saved, the name stays and the
        // one notice reports the refusal.
        QTest::newRow("a directory at the last number")
            << "99999" << QStringList{"dir:PX_99999.PCX"} << 1 << QStringList{} << "PX_99999" << 1;
        QTest::newRow("no free number up to the last")
            << "99997" << QStringList{"PX_99997.PCX", "PX_99998.PCX", "PX_99999.PCX"} << 1
            << QStringList{} << "PX_99999" << 1;
    }
    void counterSkipsPicturesThatExist() {
        QFETCH(QString, counter);
        QFETCH(QStringList, existing);
        QFETCH(int, snaps);
        QFETCH(QStringList, saved);
        QFETCH(QString, filen);
        QFETCH(int, notices);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.fileNameDialog().advanceCounter(counter);
        // "kind:name" plants something other than a picture there.
        for (const QString &entry : existing) {
            // Without a colon the kind comes out empty and the whole entry is the name, so plain
            // entries reach the last branch and become earlier pictures.
            const QString kind = entry.section(':', 0, -2);
            const QString name = entry.section(':', -1);
            const QByteArray path = QFile::encodeName(f.path(name));
            if (kind == "dir")
                QVERIFY(QDir(f.dir.path()).mkdir(name));
            else if (kind == "link")
                QCOMPARE(::symlink("nowhere", path.constData()), 0);
            else if (kind == "pipe")
                QCOMPARE(::mkfifo(path.constData(), 0600), 0);
            else
                QVERIFY(writeFile(f.path(name), "earlier"));
        }

        for (int i = 0; i < snaps; ++i) {
            f.device.snap();
            f.saveSnappedPicture();
        }

        QStringList savedNames;
        for (const QString &path : f.device.savedFiles)
            savedNames << QFileInfo(path).fileName();
        QCOMPARE(savedNames, saved);
        // Only plain entries hold the text to compare. Opening the pipe for reading would wait for
        // a writer.
        for (const QString &name : existing) {
            if (!name.contains(':'))
                QCOMPARE(readFile(f.path(name)), QByteArray("earlier"));
        }
        QCOMPARE(w.FILEN->text(), filen);
        // fstart() gives the five digits alone, so PX_00005 is matched by 00005.
        QCOMPARE(app.fileNameDialog().fstart(), filen.right(5));
        QCOMPARE(f.messages.notices.size(), notices);
        // The first notice has to name the file that was used instead. Where nothing was saved
        // there is no such name to look for.
        if (notices > 0 && !saved.isEmpty())
            QVERIFY2(f.messages.notices.first().text.contains(saved.first()),
                     qPrintable(f.messages.notices.first().text));
    }

    // The program ends without saving its counter (killed, say): the next
    // start counts from the stored number again, and its pictures must not
    // replace the ones taken before.
    void restartAfterAnUnsavedRunKeepsItsPictures() {
        WindowFixture f;
        f.device.autoDeliver = false;
        auto snapNow = [&] {
            f.device.snap();
            f.saveSnappedPicture();
        };
        snapNow();
        snapNow();
        // Known text is put in place of the two pictures, so a later snap that replaced either of
        // them would be noticed.
        QVERIFY(writeFile(f.path("PX_00000.PCX"), "first"));
        QVERIFY(writeFile(f.path("PX_00001.PCX"), "second"));

        f.restart();
        // The restarted window counts from 00000 again, though 0 and 1 are on disk. The next snap
        // therefore passes over both with one notice and is saved as 2.
        QCOMPARE(f.window->FILEN->text(), QString("PX_00000"));
        snapNow();
        QCOMPARE(f.device.savedFiles.last(), f.path("PX_00002.PCX"));
        QCOMPARE(readFile(f.path("PX_00000.PCX")), QByteArray("first"));
        QCOMPARE(readFile(f.path("PX_00001.PCX")), QByteArray("second"));
        QCOMPARE(f.window->FILEN->text(), QString("PX_00003"));
        QCOMPARE(f.messages.notices.size(), 1);
    }

    void failedSaveIsReportedAndNotCounted() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        f.device.saveError = QStringLiteral("No space left on device");
        takeTimedSnap(app);
        f.saveSnappedPicture();
        // The number stays at 00000 because only a finished save uses one up, so the next snap
        // tries the same name again. LASTSNAP stays untouched for the same reason.
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(w.LASTSNAP->text(), QString("none"));
        QCOMPARE(f.messages.notices.size(), 1);
        QVERIFY(f.messages.notices.first().text.contains("No space left on device"));
        QVERIFY(controlsUnlocked(w));
        QVERIFY(w.Timersec->isActive()); // the run goes on
    }

    void failedGrabEndsTheCycle() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        takeTimedSnap(app);
        // The device reports a failure in place of a picture, so no save step follows. The cycle
        // ends within this call, which is why the checks need no polling.
        f.device.failSnap(QStringLiteral("no frame within 3 s"));
        QVERIFY(controlsUnlocked(w));
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QVERIFY(f.device.savedFiles.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);
        QCOMPARE(f.device.calls.last(), QString("Abort"));
    }

    // Whoever aborts a grab in flight, the cycle ends as a failed snap does,
    // later, and leaves the run as the caller left it.
    void abortOfAGrabInFlightEndsTheCycle_data() {
        QTest::addColumn<bool>("stopTime");
        QTest::newRow("STOP") << false;
        QTest::newRow("stop time") << true;
    }
    void abortOfAGrabInFlightEndsTheCycle() {
        QFETCH(bool, stopTime);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        // 17:00:30 lies within the minute of the stop time 17:00 set below, so one tick of the
        // event clock ends the run.
        f.clock.setTime(17, 0, 30);
        // The delay option keeps the run alive through the press, which leaves it to STOP or the
        // stop time to end it while the grab is in flight.
        app.snapNow().selectDelayOption();
        app.autoRun().start();
        app.snapNow().press();
        app.snapNow().release();
        if (stopTime) {
            w.AE_stop->setText(QStringLiteral("17:00"));
            app.autoEventClock().stop(); // its tick is given by hand
            app.autoEventClock().tick();
        } else {
            app.autoRun().stop();
        }
        QVERIFY(!w.isRunActive());
        // Right after the abort the controls are still locked. The end of the cycle comes in a
        // later turn of the event loop, so unlocking is polled for.
        QVERIFY(controlsLocked(w));

        QTRY_VERIFY(controlsUnlocked(w));
        QVERIFY(w.IR->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.tonext->text().isEmpty());
        QVERIFY(f.device.savedFiles.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);
        QCOMPARE(f.device.calls.count(QStringLiteral("Snap")), 1);
    }

    // A save step held open by a message box runs the timers behind it; a
    // snap begun meanwhile keeps the device, is saved, and ends its cycle.
    void saveStepNeverAbortsALaterSnap() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        // A program that cannot be found makes the save step open a message box, and that gives
        // the second snap its moment to begin.
        app.commandSettings().setCommandLine(QStringLiteral("/nonexistent/program"));
        app.snapNow().press();
        app.snapNow().release();
        f.device.deliverPicture();
        f.device.sendPendingPicture();
        // Runs while the box is open: a run starts and its first tick takes a snap before the
        // first save step has returned.
        f.messages.whileAsking = [&app] { takeTimedSnap(app); };
        app.snapController().saveStep();
        QTRY_VERIFY(!app.snapController().isSaving());
        // Cleared before the second picture is saved, so that no further message can start another
        // snap.
        f.messages.whileAsking = nullptr;
        QCOMPARE(f.messages.titles(), QStringList{"COMMAND NOT FOUND"});
        // A cycle normally ends with an Abort to the device. Here the last call is still the
        // second Snap, so the first cycle ended without cutting it off.
        QCOMPARE(f.device.calls.last(), QString("Snap"));
        QVERIFY(f.device.isSnapInFlight());
        QVERIFY(controlsLocked(w));

        f.saveSnappedPicture();
        QCOMPARE(f.device.savedFiles,
                 (QStringList{f.path("PX_00000.PCX"), f.path("PX_00001.PCX")}));
        QVERIFY(controlsUnlocked(w));
        QVERIFY(w.Timersec->isActive());
    }

    void typeAndSizeMenusKeepLabelAndDeviceInStep_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("jpegControls");
        QTest::newRow("jpg") << "MNU_JPG"
                             << "JPG" << true;
        QTest::newRow("pcx") << "MNU_pcx"
                             << "PCX" << false;
        QTest::newRow("bmp") << "MNU_bmp"
                             << "BMP" << false;
        QTest::newRow("targa") << "MNU_targa"
                               << "TGA" << false;
    }
    void typeAndSizeMenusKeepLabelAndDeviceInStep() {
        QFETCH(QString, item);
        QFETCH(QString, type);
        QFETCH(bool, jpegControls);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.findChild<QAction *>(item)->trigger();
        // Triggering a checkable action outside an exclusive group flips its mark. Choosing the
        // same type twice must leave it checked, which the count of one below confirms.
        w.findChild<QAction *>(item)->trigger(); // selecting it again changes nothing
        QCOMPARE(w.SAVETYPE->text(), type);
        QCOMPARE(pictureTypeText(app.snapController().saveRequest().type), type);
        int checked = 0;
        for (QAction *action : w.MNU_type->actions())
            checked += action->isChecked();
        QCOMPARE(checked, 1);
        QVERIFY(w.findChild<QAction *>(item)->isChecked());
        QCOMPARE(w.MNU_JPEGQ->isEnabled(), jpegControls);
        QCOMPARE(w.JPG_QU->isEnabled(), jpegControls);
        QCOMPARE(w.JPG_QU->text(), QString("60"));
        // The extension of the file name follows the chosen type, along with the label and the
        // save request.
        QVERIFY(app.files().finalFileName().endsWith("PX_00000." + type));

        w.MNU_800->trigger();
        w.MNU_1500->trigger();
        w.MNU_1500->trigger();
        checked = 0;
        for (QAction *action : w.MNU_SNAP_SIZE->actions())
            checked += action->isChecked();
        QCOMPARE(checked, 1);
        QVERIFY(w.MNU_1500->isChecked());
        QCOMPARE(w.SSIZE->text(), QString("1500 x 1125"));
        // The label alone is not enough: the device must have been given the same 1500 by 1125.
        QCOMPARE(f.device.properties().snapWidth, 1500);
        QCOMPARE(f.device.properties().snapHeight, 1125);
    }

    void sameFilenameSnapsReplaceTheFixedPicture() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        // The name is stored in small letters and shown in capitals, and no number is added to it.
        app.fileNameDialog().applyStoredNaming(0, "cam", 0);
        QCOMPARE(w.FILEN->text(), QString("CAM"));

        app.snapNow().release();
        // The device writes to a temporary name, and the picture is moved to CAM.PCX only after
        // the save. The signal below must carry the final name, since the temporary file is gone
        // by then.
        QCOMPARE(f.device.lastSnapRequest.fileName, f.path("PIXLOZZZ.PCX"));
        QSignalSpy saved(&app.snapController(), &SnapController::pictureSaved);
        f.saveSnappedPicture();
        QVERIFY(QFile::exists(f.path("CAM.PCX")));
        QVERIFY(!QFile::exists(f.path("PIXLOZZZ.PCX")));
        QCOMPARE(f.device.lastSaveRequest.fileName, f.path("PIXLOZZZ.PCX"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), f.path("CAM.PCX"));

        // A directory in the way: the picture waits, snd shows, and the
        // countdown ticks retry until the name is free.
        QVERIFY(QFile::remove(f.path("CAM.PCX")));
        QVERIFY(QDir(f.dir.path()).mkpath("CAM.PCX/inside"));
        app.autoRun().start();
        app.runState().setCountdown("1");
        app.autoRun().tick();
        f.saveSnappedPicture();
        QVERIFY(app.snapController().replacePending());
        QVERIFY(w.snd->isVisibleTo(&w));
        QVERIFY(QFile::exists(f.path("PIXLOZZZ.PCX")));
        // At 5 the tick does not run the countdown out, so it takes no snap and only retries the
        // replace. The lamp changes from snd to snd2 while the directory is still in the way.
        app.runState().setCountdown("5");
        app.autoRun().tick();
        QVERIFY(w.snd2->isVisibleTo(&w) && !w.snd->isVisibleTo(&w));
        QVERIFY(QDir(f.path("CAM.PCX")).removeRecursively());
        // With the directory gone, one more tick moves the waiting picture into place and puts the
        // lamp out.
        app.autoRun().tick();
        QVERIFY(!app.snapController().replacePending());
        QVERIFY(!w.snd2->isVisibleTo(&w));
        QVERIFY(QFile(f.path("CAM.PCX")).size() > 0);
    }

    // Calls the replace functions directly in a temporary directory, without a window or device.
    // The steps share the same two paths and each begins with the files the one before left, so
    // their order matters.
    void fixedNameReplace() {
        QTemporaryDir dir;
        const QString temporary = dir.filePath("PIXLOZZZ.PCX");
        const QString fixed = dir.filePath("CAM.PCX");

        // No fixed file yet: the new picture moves into place.
        QVERIFY(writeFile(temporary, "one"));
        QCOMPARE(replaceFixedName(temporary, fixed), ReplaceOutcome::Replaced);
        QCOMPARE(readFile(fixed), QByteArray("one"));
        QVERIFY(!QFile::exists(temporary));

        // An existing picture is replaced.
        QVERIFY(writeFile(temporary, "two"));
        QCOMPARE(replaceFixedName(temporary, fixed), ReplaceOutcome::Replaced);
        QCOMPARE(readFile(fixed), QByteArray("two"));

        // A name taken by a non-empty directory refuses the delete twice: the
        // picture waits in the temporary file, and the retry completes as soon
        // as the directory is gone.
        QVERIFY(QFile::remove(fixed));
        QVERIFY(QDir(dir.path()).mkpath("CAM.PCX/inside"));
        QVERIFY(writeFile(temporary, "three"));
        QCOMPARE(replaceFixedName(temporary, fixed), ReplaceOutcome::Pending);
        QCOMPARE(readFile(temporary), QByteArray("three"));
        // A failed retry keeps the temporary file, so the later one can still deliver "three".
        QVERIFY(!retryFixedNameReplace(temporary, fixed));
        QVERIFY(QDir(fixed).removeRecursively());
        QVERIFY(retryFixedNameReplace(temporary, fixed));
        QCOMPARE(readFile(fixed), QByteArray("three"));

        // A link at the fixed name is replaced itself: the file it points to
        // stays as it was.
        QTemporaryDir elsewhere;
        const QString precious = elsewhere.filePath("precious");
        QVERIFY(writeFile(precious, "precious"));
        QVERIFY(QFile::remove(fixed) && QFile::link(precious, fixed));
        QVERIFY(writeFile(temporary, "four"));
        QCOMPARE(replaceFixedName(temporary, fixed), ReplaceOutcome::Replaced);
        QVERIFY(!QFileInfo(fixed).isSymLink());
        QCOMPARE(readFile(fixed), QByteArray("four"));
        QCOMPARE(readFile(precious), QByteArray("precious"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(SnapCycleTest)
#include "tst_snap_cycle.moc"
