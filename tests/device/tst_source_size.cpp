#include "device/capture_device.h"
#include "device/frame_processing.h"
#include "device/picture_job.h"
#include "device/picture_writer.h"
#include "device/snappy.h"
#include "fake_clock.h"
#include "test_pictures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// PSNR of the 8 x 8 block means: what JPEG keeps of a noisy picture (its
// pixel-wise PSNR there is some 17 dB, the noise being the detail it drops).
double blockPsnr(const QImage &a, const QImage &b) {
    const QSize blocks(a.width() / 8, a.height() / 8);
    const QImage x = a.convertToFormat(QImage::Format_RGB32)
                         .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_RGB32)
                         .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += d * d;
        }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace

class SourceSizeTest : public QObject {
    Q_OBJECT

private slots:
    // "Source Size" keeps the frame's own size, whatever the snap size holds,
    // and every type writes it at every depth: read back at that size, with
    // the very pixels (JPEG: close to them).
    void everyTypeAndDepthWritesTheSourceSize_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QSize>("size");
        for (const char *type : {"PCX", "BMP", "TGA", "JPG", "PNG"})
            for (int depth : {24, 16, 8, 4})
                for (const QSize size : {QSize(1024, 600), QSize(643, 481)})
                    QTest::addRow("%s %d-bit %dx%d", type, depth, size.width(), size.height())
                        << type << depth << size;
    }
    void everyTypeAndDepthWritesTheSourceSize() {
        QFETCH(QString, type);
        QFETCH(int, depth);
        QFETCH(QSize, size);
        const QImage frame = noisyPicture(size.width(), size.height());
        DeviceProperties p; // snap size 320 x 240, as at start-up
        p.keepSourceSize = true;
        p.colorDepth = depth;
        p.optimizePalette = depth == 8; // both kinds of palette
        const QImage picture = processFrame(frame, p);
        QCOMPARE(picture.size(), size);

        QTemporaryDir dir;
        const QString path = dir.filePath("picture." + type);
        QString error;
        QVERIFY2(writePicture(picture, path, type, 90, &error), qPrintable(error));
        const QImage read = readBack(path, {}, &error);
        QVERIFY2(!read.isNull(), qPrintable(error));
        QCOMPARE(read.size(), size);
        if (type == "JPG")
            QVERIFY2(blockPsnr(read, picture) > 30,
                     qPrintable(QString::number(blockPsnr(read, picture))));
        else
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32),
                     picture.convertToFormat(QImage::Format_RGB32));
    }

    // Through the device, from a source larger than every snap size: the
    // picture at the source's size, stamped in its corner; and scaled to the
    // snap size again once "Source Size" is off.
    void deviceKeepsTheSourceSizeAndStamps_data() {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("source size") << true << QSize(1024, 600);
        QTest::newRow("snap size") << false << QSize(640, 480);
    }
    void deviceKeepsTheSourceSizeAndStamps() {
        QFETCH(bool, keep);
        QFETCH(QSize, expected);
        FakeClock clock;
        Snappy device(SourceResolver(QStringLiteral(
                          "videotestsrc ! video/x-raw,width=1024,height=600,framerate=30/1")),
                      &clock);
        DeviceProperties p = device.properties();
        p.snapWidth = 640;
        p.snapHeight = 480;
        p.keepSourceSize = keep;
        p.stamp.on = true;
        p.stamp.corner = StampCorner::TopLeft; // over the pattern's white bar
        p.stamp.heightPercent = 10;
        device.setProperties(p);
        bool ready = false;
        QString failure;
        connect(&device, &CaptureDevice::pictureReady, this, [&] { ready = true; });
        connect(&device, &CaptureDevice::snapFailed, this,
                [&](const QString &why) { failure = why; });
        device.snap();
        QTRY_VERIFY_WITH_TIMEOUT(ready || !failure.isEmpty(), 10000);
        QVERIFY2(ready, qPrintable(failure));
        const QImage picture = device.picture();
        QCOMPARE(picture.size(), expected);
        const QRect box = stampBox(picture.size(), p.stamp, clock.localDateTime());
        QVERIFY(!box.isEmpty());
        QVERIFY(qGray(picture.pixel(box.left() + 1, box.top() + 1)) < 128);
        QVERIFY(qGray(picture.pixel(box.left() + 1, box.bottom() + 4)) > 200);
    }

    // Off, the snap size is in force as before.
    void offScalesToTheSnapSize() {
        const QImage frame = noisyPicture(1024, 600);
        DeviceProperties p;
        QCOMPARE(processFrame(frame, p).size(), QSize(320, 240));
        p.keepSourceSize = true;
        QCOMPARE(processFrame(frame, p), frame); // neutral: the frame itself
    }

    // The live view shows a large source small, with its shape.
    void liveViewShowsItSmall() {
        DeviceProperties p;
        p.keepSourceSize = true;
        QCOMPARE(liveViewPicture(noisyPicture(1920, 1080), QTime(), p).size(), QSize(320, 180));
        QCOMPARE(liveViewPicture(noisyPicture(200, 100), QTime(), p).size(), QSize(200, 100));
    }

    // A size a type's header cannot hold is refused with the reason, and
    // nothing is written; just inside the limit is written.
    void sizesBeyondATypeAreRefused_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("colours");     // 0: true colour
        QTest::addColumn<QString>("refusal"); // empty: written
        // A PCX line of 65535 bytes would be padded to 65536, which its
        // 16-bit field cannot hold.
        QTest::newRow("PCX 24-bit 65535 wide")
            << "PCX" << QSize(65535, 2) << 0
            << "a PCX picture can be at most 65534 x 65535 pixels; this one is 65535 x 2";
        QTest::newRow("PCX 8-bit 65535 wide")
            << "PCX" << QSize(65535, 2) << 256
            << "a PCX picture can be at most 65534 x 65535 pixels";
        QTest::newRow("PCX 8-bit 65534 wide") << "PCX" << QSize(65534, 2) << 256 << "";
        QTest::newRow("PCX 4-bit 65535 wide") << "PCX" << QSize(65535, 2) << 16 << "";
        QTest::newRow("PCX 65536 high")
            << "PCX" << QSize(2, 65536) << 16 << "a PCX picture can be at most 65535 x 65535";
        QTest::newRow("TGA 65536 wide")
            << "TGA" << QSize(65536, 2) << 0
            << "a Targa picture can be at most 65535 x 65535 pixels; this one is 65536 x 2";
        QTest::newRow("TGA 65535 wide") << "TGA" << QSize(65535, 2) << 0 << "";
        QTest::newRow("JPG 65501 high")
            << "JPG" << QSize(2, 65501) << 0 << "a JPG picture can be at most 65500 x 65500";
        QTest::newRow("JPG 65500 wide") << "JPG" << QSize(65500, 2) << 0 << "";
    }
    void sizesBeyondATypeAreRefused() {
        QFETCH(QString, type);
        QFETCH(QSize, size);
        QFETCH(int, colours);
        QFETCH(QString, refusal);
        QImage image = colours ? indexedPicture(size.width(), size.height(), colours)
                               : noisyPicture(size.width(), size.height());
        QTemporaryDir dir;
        const QString path = dir.filePath("picture." + type);
        QString error;
        const bool written = writePicture(image, path, type, 60, &error);
        if (refusal.isEmpty()) {
            QVERIFY2(written, qPrintable(error));
            QCOMPARE(readBack(path).size(), size);
            return;
        }
        QVERIFY(!written);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QVERIFY(!QFile::exists(path));
        QByteArray encoded;
        QVERIFY(!encodePicture(image, type, 60, &encoded, &error));
        QVERIFY2(error.contains(refusal), qPrintable(error));
    }
};

QTEST_MAIN(SourceSizeTest)
#include "tst_source_size.moc"
