#include "app/main_window.h"
#include "app/snap_cycle.h"
#include "schedule/auto_run.h"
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
        MainWindow &w = *f.window;
        f.device.autoDeliver = false;
        w.interval->setText(interval);
        w.MNU_SOS->setChecked(noDelay);

        w.autoRun().start();
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QCOMPARE(w.tonext->text(), countdowns.first());
        QCOMPARE(w.windowTitle(), "Pixlo - Next Snap: " + countdowns.first());
        for (int i = 1; i < countdowns.size(); ++i) {
            QVERIFY(f.device.calls.count("Snap") == 0);
            w.autoRun().tick();
            QCOMPARE(w.tonext->text(), countdowns[i]);
            QCOMPARE(w.statusWindow().countdownText(), countdowns[i]);
        }
        // The last tick took the snap and shows the reloaded interval.
        QCOMPARE(f.device.calls.count("Snap"), 1);
        QVERIFY(w.IG->isVisibleTo(&w));
        QCOMPARE(w.windowTitle(), QString("Pixlo - Taking Snap"));
        f.device.deliverPicture();
        w.snapCycle().saveStep();
        QCOMPARE(w.tonext->text(), countdowns.last());
        QVERIFY(w.IY->isVisibleTo(&w));
        QVERIFY(w.Timersec->isActive());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
    }

    void blankCountdownSnapsOnTheNextTick() {
        WindowFixture f;
        MainWindow &w = *f.window;
        f.device.autoDeliver = false;
        w.autoRun().start();
        w.tonext->clear();
        w.autoRun().tick();
        QCOMPARE(f.device.calls.count("Snap"), 1);
        QCOMPARE(w.tonext->text(), QString("10"));
    }

    void stopEndsTheRun() {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.autoRun().start();
        w.autoRun().tick();
        w.snerr = true;
        w.snd->show();
        w.snd2->show();
        w.autoRun().stop();
        QCOMPARE(w.tonext->text(), QString());
        QCOMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        QVERIFY(w.IR->isVisibleTo(&w));
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.MNU_SETNAME->isEnabled());
        QVERIFY(!w.snerr);
        QVERIFY(!w.snd->isVisibleTo(&w) && !w.snd2->isVisibleTo(&w));
    }

    void pendingReplaceIsRetriedWhileCountingDown() {
        WindowFixture f;
        MainWindow &w = *f.window;
        w.MNU_SOS->setChecked(false);
        w.autoRun().start();
        w.snerr = true; // the temporary file is missing, so the retry fails
        w.autoRun().tick();
        QVERIFY(w.snd2->isVisibleTo(&w));
        QVERIFY(w.snerr);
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
        MainWindow &w = *f.window;
        w.show();
        w.autoRun().start();
        w.autoRun().lampClicked();
        QVERIFY(!w.isVisible());
        QVERIFY(w.statusWindow().isVisible());
        if (closed)
            w.statusWindow().close();
        else
            emit w.statusWindow().lampClicked();
        QVERIFY(w.isVisible());
        QVERIFY(!w.statusWindow().isVisible());
        QVERIFY(w.isRunActive());
        QVERIFY(w.Timersec->isActive());
    }
};

QTEST_MAIN(AutoRunTest)
#include "tst_auto_run.moc"
