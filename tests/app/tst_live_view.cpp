#include "app/live_view.h"
#include "app/snap_now_button.h"
#include "device/snappy.h"
#include "running_program.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

QImage shownPicture(const MainWindow &w) {
    return w.PXP->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class LiveViewTest : public QObject {
    Q_OBJECT
private slots:
    // Pressing SNAP NOW shows the source moving; the release shows the snap.
    void snapNowShowsLiveFramesUntilTheRelease() {
        WindowFixture f(true, WindowFixture::Device::Real);
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QList<QImage> shown;
        connect(f.snappy.get(), &CaptureDevice::liveFrame, this, [&] {
            const QImage now = shownPicture(w);
            if (shown.isEmpty() || shown.last() != now)
                shown << now;
        });

        app.snapNow().press();
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 15000);
        QSignalSpy ready(f.snappy.get(), &CaptureDevice::pictureReady);
        app.snapNow().release();
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 15000);
        QCOMPARE(shownPicture(w), f.snappy->preview().convertToFormat(QImage::Format_RGB32));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(f.path("PX_00000.PCX")), 15000);
    }

    // With the live view on, an automatic run takes every snap once, in
    // order; each snap stays in view for a while, then the live frames return.
    void liveViewKeepsTheRunAsItIs() {
        RunningProgram program;
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        QSignalSpy live(program.snappy.get(), &CaptureDevice::liveFrame);
        w.MNU_LIVE->trigger();
        QVERIFY(program.snappy->isLiveViewOn());
        QTRY_VERIFY_WITH_TIMEOUT(live.count() >= 2, 15000);

        for (int snap = 0; snap < 3; ++snap)
            QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), (QStringList{"PX_00000.PCX", "PX_00001.PCX", "PX_00002.PCX"}));

        LiveView &view = app.liveView();
        QVERIFY(view.snapShownTimer().isActive());
        const QImage snapped = shownPicture(w);
        QCOMPARE(snapped, program.snappy->preview().convertToFormat(QImage::Format_RGB32));
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        view.showFrame(red);
        QCOMPARE(shownPicture(w), snapped);
        view.snapShownTimer().setInterval(0);
        view.snapShownTimer().start();
        const int before = live.count();
        QTRY_VERIFY_WITH_TIMEOUT(live.count() > before + 1, 15000);
        QVERIFY(shownPicture(w) != snapped);

        // Off again: the last snap is back, and the source may close.
        w.MNU_LIVE->trigger();
        QVERIFY(!program.snappy->isLiveViewOn());
        QCOMPARE(shownPicture(w), snapped);
    }

    // A source that cannot be shown does not leave a ticked item over a
    // picture that never moves: the item goes off and a notice says why;
    // the next snap still tries the source and reports for itself.
    void aSourceThatCannotBeShownTurnsTheItemOff_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cannot start") << QByteArray("nosuchelement") << "could not start";
        QTest::newRow("fails once started")
            << QByteArray("filesrc location=/nonexistent ! decodebin") << "failed";
    }
    void aSourceThatCannotBeShownTurnsTheItemOff() {
        QFETCH(QByteArray, source);
        QFETCH(QString, reason);
        WindowFixture f(true, WindowFixture::Device::Real, source);
        MainWindow &w = f.w();
        const QImage before = shownPicture(w);
        w.MNU_LIVE->trigger();
        QVERIFY(w.MNU_LIVE->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(!w.MNU_LIVE->isChecked(), 15000);
        QVERIFY(!f.snappy->isLiveViewOn());
        QCOMPARE(f.messages.notices.size(), 1);
        const QString notice = f.messages.notices.first().text;
        QVERIFY2(notice.startsWith("Live View is turned off") && notice.contains(reason),
                 qPrintable(notice));
        QCOMPARE(shownPicture(w), before);
    }
};

QTEST_MAIN(LiveViewTest)
#include "tst_live_view.moc"
