#include "app/main_window.h"
#include "app/snap_now_button.h"
#include "core/auto_run.h"
#include "core/run_options.h"
#include "core/snap_controller.h"
#include "core/timing_mode_model.h"
#include "options/file_name_dialog.h"
#include "schedule/interval_dialog.h"
#include "test_files.h"
#include "text/numeric_text.h"
#include "window_fixture.h"
#include "windows/status_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>

using namespace pixlo;
using namespace pixlo::test;

class AutoRunTest : public QObject {
    Q_OBJECT
private slots:
    void countdownTickByTick_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("noDelay");
        QTest::addColumn<QStringList>("countdowns"); // after START, then after each tick
        QTest::newRow("10") << "10" << false
                            << QStringList{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "10"};
        QTest::newRow("10, no delay") << "10" << true << QStringList{"1", "10"};
        QTest::newRow("2.5") << "2.5" << false << QStringList{"2.5", "1", "2.5"};
        QTest::newRow("1") << "1" << false << QStringList{"1", "1"};
    }
    void countdownTickByTick() {
        QFETCH(QString, interval);
        QFETCH(bool, noDelay);
        QFETCH(QStringList, countdowns);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.runState().setInterval(interval);
        app.runOptions().setNoDelayOnStart(noDelay);

        app.autoRun().start();
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QCOMPARE(w.tonext->text(), countdowns.first());
        QCOMPARE(w.windowTitle(), "Pixlo - Next Snap: " + countdowns.first());
        for (int i = 1; i < countdowns.size(); ++i) {
            QVERIFY(f.device.calls.count("Snap") == 0);
            app.autoRun().tick();
            QCOMPARE(w.tonext->text(), countdowns[i]);
            QCOMPARE(app.statusWindow().countdownText(), countdowns[i]);
        }
        // The last tick took the snap and shows the reloaded interval.
        QCOMPARE(f.device.calls.count("Snap"), 1);
        QVERIFY(w.IG->isVisibleTo(&w));
        QCOMPARE(w.windowTitle(), QString("Pixlo - Taking Snap"));
        f.saveSnappedPicture();
        QCOMPARE(w.tonext->text(), countdowns.last());
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
    }

    // The run through the real tick and save step, each tick coming one
    // period of Timersec after the timer was started, as the timer brings it.
    // In the exact mode every timed snap begins on the timetable first start
    // + k x interval; one that overran its slot is followed by the next whole
    // multiple, and the countdown says how many seconds are left to it. In
    // "Snap End to Next" each snap begins the interval after the save ended.
    void timedSnapsKeepTheirTimetable_data() {
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QList<double>>("snapTimes"); // tick to save step, in turn
        QTest::addColumn<int>("snaps");
        QTest::newRow("exact 1 s, 0.15 s snaps") << true << "1" << QList<double>{0.15} << 100;
        QTest::newRow("exact 2 s, 0.15 s snaps") << true << "2" << QList<double>{0.15} << 100;
        QTest::newRow("exact 2.5 s, snaps of every length")
            << true << "2.5" << QList<double>{0.4, 1.7, 0.95, 2.3, 0.001} << 40;
        QTest::newRow("exact 2 s, one snap too long")
            << true << "2" << QList<double>{0.3, 2.4, 0.3, 0.3, 4.0} << 30;
        QTest::newRow("exact 3 s, a snap ending on its slot")
            << true << "3" << QList<double>{3.0, 0.2} << 10;
        QTest::newRow("snap end to next 2 s") << false << "2" << QList<double>{0.15, 1.3} << 10;
    }
    void timedSnapsKeepTheirTimetable() {
        QFETCH(bool, exact);
        QFETCH(QString, interval);
        QFETCH(QList<double>, snapTimes);
        QFETCH(int, snaps);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.runState().setInterval(interval);
        app.intervalDialog().timing().setExact(exact);
        w.MNU_SOS->setChecked(true);
        f.clock.setTime(23, 59, 58.3); // the timetable knows no midnight
        const qint64 period = qRound64(numericValue(interval) * 1000);

        app.autoRun().start();
        QList<qint64> starts;
        qint64 due = -1;  // the next snap's place in the timetable
        qint64 saved = 0; // when the latest save ended
        while (starts.size() < snaps) {
            f.clock.advance(w.Timersec->interval() / 1000.0);
            const int before = f.device.calls.count(QStringLiteral("Snap"));
            app.autoRun().tick();
            const qint64 now = f.clock.monotonicMsecs();
            if (f.device.calls.count(QStringLiteral("Snap")) == before) {
                QVERIFY2(due < 0 || now < due, "a snap is late");
                const double countdown = numericValue(w.tonext->text());
                QVERIFY(countdown >= 1 && countdown == std::floor(countdown));
                continue;
            }
            if (due >= 0) {
                QVERIFY2(qAbs(now - due) <= 50, qPrintable(QStringLiteral("snap %1 began %2 ms off")
                                                               .arg(starts.size())
                                                               .arg(now - due)));
            } else if (!starts.isEmpty()) {
                QCOMPARE(now - saved, period); // snap end to next
            }
            starts << now;
            QVERIFY(!w.Timersec->isActive());
            f.clock.advance(snapTimes[(starts.size() - 1) % snapTimes.size()]);
            f.saveSnappedPicture();
            QVERIFY(w.Timersec->isActive());
            saved = f.clock.monotonicMsecs();
            if (!exact)
                continue;
            // The first whole multiple of the interval after the first start
            // that this save has not passed.
            const qint64 k = (saved - starts.first() + period - 1) / period;
            due = starts.first() + k * period;
            QCOMPARE(w.tonext->text(), QString::number((due - saved + 999) / 1000));
        }
        if (exact) {
            const double mean = double(starts.last() - starts.first()) / (snaps - 1);
            QVERIFY2(mean >= period - 1, qPrintable(QStringLiteral("mean gap %1 ms").arg(mean)));
        }
        QCOMPARE(w.Timersec->timerType(), Qt::PreciseTimer);
    }

    // A SNAP NOW that pauses an exact run ("Do not stop automatic - delay
    // timer") leaves the timetable as it was: the next timed snap comes on
    // its slot, or on the one after when the SNAP NOW took the slot's time.
    void snapNowDuringAnExactRunKeepsTheTimetable_data() {
        QTest::addColumn<double>("pressedAfter"); // the latest timed snap
        QTest::addColumn<double>("savedAfter");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<int>("slot"); // of the next timed snap, in intervals
        QTest::newRow("between two slots") << 2.3 << 2.8 << "3" << 1;
        QTest::newRow("over a slot") << 4.5 << 5.6 << "5" << 2;
    }
    void snapNowDuringAnExactRunKeepsTheTimetable() {
        QFETCH(double, pressedAfter);
        QFETCH(double, savedAfter);
        QFETCH(QString, countdown);
        QFETCH(int, slot);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.runState().setInterval(QStringLiteral("5"));
        app.intervalDialog().timing().setExact(true);
        w.MNU_SOS->setChecked(true);
        app.snapNow().selectDelayOption();
        app.autoRun().start();
        f.clock.advance(1);
        app.autoRun().tick();
        const qint64 first = f.clock.monotonicMsecs();
        f.clock.advance(0.2);
        f.saveSnappedPicture();

        f.clock.advance(pressedAfter - 0.2);
        app.snapNow().press();
        app.snapNow().release();
        f.clock.advance(savedAfter - pressedAfter);
        f.saveSnappedPicture();
        QCOMPARE(w.tonext->text(), countdown);
        QVERIFY(w.Timersec->isActive());

        while (f.device.calls.count(QStringLiteral("Snap")) < 3) {
            f.clock.advance(w.Timersec->interval() / 1000.0);
            app.autoRun().tick();
        }
        QCOMPARE(f.clock.monotonicMsecs() - first, qint64(slot) * 5000);
    }

    // The exact correction of a snap taken while no run counts down stays
    // in the countdown until START replaces it, but never below 0.
    void exactCountdownIsNeverNegative_data() {
        QTest::addColumn<bool>("calibration");
        QTest::newRow("after a calibration, no timed snap yet") << true;
        QTest::newRow("after SNAP NOW, long after a run") << false;
    }
    void exactCountdownIsNeverNegative() {
        QFETCH(bool, calibration);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.intervalDialog().timing().setExact(true);
        f.clock.setTime(21, 11, 36.4);
        if (calibration) {
            f.messages.answers.enqueue(QMessageBox::Ok);
            f.messages.answers.enqueue(QMessageBox::Ok);
            app.intervalDialog().Command1->click();
            f.clock.advance(1.2);
            QTRY_VERIFY(app.intervalDialog().OK->isEnabled());
        } else {
            w.MNU_SOS->setChecked(true);
            app.autoRun().start();
            app.autoRun().tick();
            QTRY_COMPARE(f.device.savedFiles.size(), 1);
            app.autoRun().stop();
            f.clock.advance(227);
            app.snapNow().press();
            app.snapNow().release();
            QTRY_COMPARE(f.device.savedFiles.size(), 2);
        }
        QCOMPARE(w.tonext->text(), QStringLiteral("0"));
        QVERIFY(!w.Timersec->isActive());
    }

    // With the last number taken every save of a run would be refused: the
    // run stops, once, saying why, and leaves Set FileName usable to fix it.
    void runStopsWhenTheLastNumberIsTaken_data() {
        QTest::addColumn<bool>("takenDuringSnap");
        QTest::addColumn<int>("snaps");
        QTest::newRow("taken before START") << false << 0;
        QTest::newRow("taken while the snap is grabbed") << true << 1;
    }
    void runStopsWhenTheLastNumberIsTaken() {
        QFETCH(bool, takenDuringSnap);
        QFETCH(int, snaps);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.fileNameDialog().advanceCounter(QStringLiteral("99999"));
        w.MNU_SETNAME->setEnabled(false); // as an earlier SNAP NOW leaves it
        const QString last = f.path(QStringLiteral("PX_99999.PCX"));
        if (!takenDuringSnap)
            QVERIFY(writeFile(last, "first"));

        app.autoRun().start();
        if (w.Timersec->isActive())
            app.autoRun().tick();
        if (takenDuringSnap) {
            QVERIFY(writeFile(last, "first"));
            f.saveSnappedPicture();
        }
        QCOMPARE(f.device.calls.count(QStringLiteral("Snap")), snaps);
        QVERIFY(w.IR->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.MNU_SETNAME->isEnabled());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QCOMPARE(readFile(last), QByteArray("first"));
        QCOMPARE(f.messages.notices.size(), 1);
        const QString notice = f.messages.notices.first().text;
        QVERIFY2(notice.contains(QStringLiteral("99999")) && notice.contains(last) &&
                     notice.contains(QStringLiteral("automatic run has stopped")),
                 qPrintable(notice));
    }

    void blankCountdownSnapsOnTheNextTick() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        app.autoRun().start();
        w.tonext->clear();
        app.autoRun().tick();
        QCOMPARE(f.device.calls.count("Snap"), 1);
        QCOMPARE(w.tonext->text(), QString("10"));
    }

    void stopEndsTheRun() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.autoRun().start();
        app.autoRun().tick();
        app.snapController().setReplacePending(true);
        w.snd->show();
        w.snd2->show();
        app.autoRun().stop();
        QCOMPARE(w.tonext->text(), QString());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QVERIFY(w.IR->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.MNU_SETNAME->isEnabled());
        QVERIFY(!app.snapController().replacePending());
        QVERIFY(!w.snd->isVisibleTo(&w) && !w.snd2->isVisibleTo(&w));
    }

    void pendingReplaceIsRetriedWhileCountingDown() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        app.runOptions().setNoDelayOnStart(false);
        app.autoRun().start();
        app.snapController().setReplacePending(
            true); // the temporary file is missing, so the retry fails
        app.autoRun().tick();
        QVERIFY(w.snd2->isVisibleTo(&w));
        QVERIFY(app.snapController().replacePending());
    }

    // The status window gives way to the main window on a click on its lamp,
    // and when the window manager closes it, so the program is never left
    // running with no window; the run goes on.
    void statusWindowSwapsBack_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("lamp click") << false;
        QTest::newRow("closed by the window manager") << true;
    }
    void statusWindowSwapsBack() {
        QFETCH(bool, closed);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.show();
        app.autoRun().start();
        emit w.IY->clicked();
        QVERIFY(!w.isVisible());
        QVERIFY(app.statusWindow().isVisible());
        if (closed)
            app.statusWindow().close();
        else
            emit app.statusWindow().lampClicked();
        QVERIFY(w.isVisible());
        QVERIFY(!app.statusWindow().isVisible());
        QVERIFY(w.isRunActive());
        QVERIFY(w.Timersec->isActive());
    }
};

QTEST_MAIN(AutoRunTest)
#include "tst_auto_run.moc"
