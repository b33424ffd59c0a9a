#include "app/live_view.h"
#include "app/snap_now_button.h"
#include "device/live_frame_scaler.h"
#include "device/shown_picture.h"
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

// A 320 x 240 frame with detail in every direction, as the device made live
// frames before they came at the area's size.
QImage detailedFrame() {
    QImage frame(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x * 255 / 319, y * 255 / 239, ((x / 3 + y / 2) % 2) * 255));
    return frame;
}

// The picture area as the window builds it, showing frame.
QImage areaShowing(const QImage &frame, const QSize &contents) {
    QLabel area;
    area.setFrameShape(QFrame::Box);
    area.setScaledContents(true);
    area.resize(contents + QSize(2, 2) * area.frameWidth());
    area.setPixmap(QPixmap::fromImage(frame));
    return area.grab().toImage().convertToFormat(QImage::Format_RGB32);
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

    // Live frames are made at the picture area's size off the GUI thread, so
    // that the area only draws them; after a resize the next frames follow.
    void liveFramesComeAtThePictureAreasSize() {
        WindowFixture f(true, WindowFixture::Device::Real);
        MainWindow &w = f.w();
        QList<QSize> sizes;
        connect(f.snappy.get(), &CaptureDevice::liveFrame, this,
                [&](const QImage &frame) { sizes << frame.size(); });
        w.MNU_LIVE->trigger();
        const QSize area = pictureAreaSize(w.PXP);
        QTRY_VERIFY_WITH_TIMEOUT(sizes.size() >= 2, 15000);
        QCOMPARE(sizes.last(), area);
        QCOMPARE(w.PXP->pixmap(Qt::ReturnByValue).size(), area);

        w.PXP->resize(w.PXP->size() + QSize(40, 20));
        const QSize larger = pictureAreaSize(w.PXP);
        QTRY_COMPARE_WITH_TIMEOUT(sizes.last(), larger, 15000);
        QCOMPARE(w.PXP->pixmap(Qt::ReturnByValue).size(), larger);
    }

    // A frame made at the area's size looks exactly as the area showed the
    // small frame when it scaled it while painting; a frame of another size
    // (one made before a resize) is still drawn, scaled, over the whole area.
    void aFrameAtTheAreasSizeLooksAsTheAreaScaledIt_data() {
        QTest::addColumn<QSize>("contents");
        QTest::newRow("the window's area") << QSize(327, 239);
        QTest::newRow("twice the pixels") << QSize(654, 478);
        QTest::newRow("smaller") << QSize(160, 100);
    }
    void aFrameAtTheAreasSizeLooksAsTheAreaScaledIt() {
        QFETCH(QSize, contents);
        const QImage frame = detailedFrame();
        const QImage made = scaledForPictureArea(frame, contents);
        QCOMPARE(made.size(), contents);
        QCOMPARE(areaShowing(made, contents), areaShowing(frame, contents));
    }

    // The live frames' scaler gives the size asked for, reads a frame
    // whose rows are padded, and looks as Qt's smooth scaling does to within
    // a few levels (it is bilinear, as GStreamer's videoscale).
    void liveFramesScaleAsTheAreaWould_data() {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("640 x 480 to the window's area") << QSize(640, 480) << QSize(327, 239);
        QTest::newRow("1280 x 720 to the window's area") << QSize(1280, 720) << QSize(327, 239);
        QTest::newRow("up, twice the pixels") << QSize(320, 240) << QSize(654, 478);
    }
    void liveFramesScaleAsTheAreaWould() {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage wide(from + QSize(13, 0), QImage::Format_RGB32);
        for (int y = 0; y < wide.height(); ++y)
            for (int x = 0; x < wide.width(); ++x)
                wide.setPixel(x, y, qRgb(x * 255 / wide.width(), y * 255 / wide.height(), 200));
        // A frame over the wide one's memory: each row padded by 13 pixels.
        const QImage frame(wide.constBits(), from.width(), from.height(), wide.bytesPerLine(),
                           QImage::Format_RGB32);
        LiveFrameScaler scaler;
        for (int round = 0; round < 2; ++round) { // the second with the converter kept
            const QImage made = scaler.scaled(frame, to);
            QCOMPARE(made.size(), to);
            const QImage smooth = frame.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            qint64 difference = 0;
            for (int y = 0; y < to.height(); ++y)
                for (int x = 0; x < to.width(); ++x) {
                    const QRgb a = made.pixel(x, y), b = smooth.pixel(x, y);
                    difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                                  qAbs(qBlue(a) - qBlue(b));
                }
            QVERIFY2(difference < qint64(to.width()) * to.height() * 3 * 2,
                     qPrintable(QString::number(double(difference) / (to.width() * to.height()))));
        }
        QCOMPARE(scaler.scaled(frame, from).constBits(), frame.constBits()); // already that size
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
