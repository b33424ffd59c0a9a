#include "app/main_window.h"
#include "device/snappy.h"
#include "fake_clock.h"
#include "scripted_messages.h"
#include "window_fixture.h"

#include <QAction>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheDefaults() {
        WindowFixture f;
        MainWindow &w = *f.window;
        QCOMPARE(w.SAVETYPE->text(), QString("PCX"));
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
        QCOMPARE(w.width(), 7480 / 15);
        QCOMPARE(w.centralWidget()->height(), 3810 / 15);
    }

    void sourceOptionsReachTheDevice() {
        WindowFixture f;
        MainWindow &w = *f.window;
        DeviceProperties &device = f.device.properties();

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
        MainWindow &w = *f.window;
        w.AE->trigger();
        QVERIFY(w.AE->isChecked());
        QCOMPARE(w.width(), 9550 / 15);
        w.AE->trigger();
        QCOMPARE(w.width(), 7480 / 15);
    }

    void snapNowWithTheRealDeviceWritesThePicture() {
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        qunsetenv("PIXLO_SOURCE");
        {
            FakeClock clock;
            ScriptedMessages messages;
            Snappy device;
            MainWindow w(clock, device, &messages, dir.path());
            w.startUp();
            w.show();
            QTest::mousePress(w.SNAPNOW, Qt::LeftButton);
            QTest::mouseRelease(w.SNAPNOW, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(w.FILEN->text() == "PX_00001", 10000);
            QImageReader reader(dir.filePath("PX_00000.PCX"));
            QCOMPARE(reader.read().size(), QSize(320, 240));
            QVERIFY(messages.notices.isEmpty());
            QTRY_COMPARE(w.windowTitle(), QString("Pixlo - Idle"));
        }
        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
