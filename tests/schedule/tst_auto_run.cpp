#include "app/main_window.h"
#include "app/snap_cycle.h"
#include "options/file_name_dialog.h"
#include "schedule/auto_run.h"
#include "schedule/interval_dialog.h"
#include "test_files.h"
#include "text/numeric_text.h"
#include "window_fixture.h"
#include "windows/status_window.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QtTest>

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
        w.interval->setText(interval);
        w.MNU_SOS->setChecked(noDelay);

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

    // The exact mode through the real tick and save sequence: Timersec ticks
    // once a second from the moment it is started, each snap takes its own
    // time from the tick that starts it to the save step, and the save step
    // restarts the timer. Snaps must then start one interval apart on average.
    void exactModeSpacesSnapsByTheInterval_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QList<double>>("snapTimes"); // tick to save step, in turn
        QTest::newRow("5 s, short and long snaps") << "5" << QList<double>{0.4, 1.7, 0.9, 2.3};
        QTest::newRow("10 s, snaps within their second") << "10" << QList<double>{0.2, 0.35};
        QTest::newRow("3 s, snaps near a second short of it")
            << "3" << QList<double>{1.6, 0.8, 1.9};
    }
    void exactModeSpacesSnapsByTheInterval() {
        QFETCH(QString, interval);
        QFETCH(QList<double>, snapTimes);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        f.device.autoDeliver = false;
        w.interval->setText(interval);
        app.intervalDialog().setExactMode(true);
        app.intervalDialog().setCalvalText(QStringLiteral("3"));
        w.MNU_SOS->setChecked(true);
        f.clock.setTime(10, 0, 0.3);

        app.autoRun().start();
        double nextTick = f.clock.secondsSinceMidnight() + 1;
        QList<double> snapStarts;
        const int snaps = 16;
        while (snapStarts.size() < snaps) {
            f.clock.set(nextTick);
            const int before = f.device.calls.count(QStringLiteral("Snap"));
            app.autoRun().tick();
            nextTick += 1;
            if (f.device.calls.count(QStringLiteral("Snap")) == before)
                continue;
            snapStarts << f.clock.secondsSinceMidnight();
            QVERIFY(!w.Timersec->isActive());
            f.clock.advance(snapTimes[snapStarts.size() % snapTimes.size()]);
            f.saveSnappedPicture();
            QVERIFY(w.Timersec->isActive());
            nextTick = f.clock.secondsSinceMidnight() + 1;
        }
        const double average = (snapStarts.last() - snapStarts.first()) / (snaps - 1);
        QVERIFY2(qAbs(average - numericValue(interval)) < 0.1,
                 qPrintable(QStringLiteral("average spacing %1 s").arg(average)));
        // The ticks given here a second apart are a second apart in the
        // program too only with a precise timer.
        QCOMPARE(w.Timersec->timerType(), Qt::PreciseTimer);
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
        app.snapCycle().setReplacePending(true);
        w.snd->show();
        w.snd2->show();
        app.autoRun().stop();
        QCOMPARE(w.tonext->text(), QString());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QVERIFY(w.IR->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.MNU_SETNAME->isEnabled());
        QVERIFY(!app.snapCycle().replacePending());
        QVERIFY(!w.snd->isVisibleTo(&w) && !w.snd2->isVisibleTo(&w));
    }

    void pendingReplaceIsRetriedWhileCountingDown() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.MNU_SOS->setChecked(false);
        app.autoRun().start();
        app.snapCycle().setReplacePending(
            true); // the temporary file is missing, so the retry fails
        app.autoRun().tick();
        QVERIFY(w.snd2->isVisibleTo(&w));
        QVERIFY(app.snapCycle().replacePending());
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
