/*
 * Runs processFrame and averageFrames on pictures built in memory, so that no device is needed. A
 * test makes a frame, takes neutral properties of the same size, changes the fields under test and
 * examines the picture that comes back. Exact comparison is used where the result is fixed, as for
 * neutral settings or channels at their limits; elsewhere measure or blockError reduces the
 * picture to one number, which is checked for direction or against a bound. Adjustments and
 * measures are chosen by name, so the names in the rows must match those in the helpers.
 */
#include "device/capture_device.h"
#include "device/frame_processing.h"

#include <QSet>
#include <QtMath>
#include <QtTest>

#include <functional>

using namespace pixlo;

namespace {

// 64 x 48: smooth gradients in every channel with an 8 x 8 checker on top, so
// that there are mid-tones, colours and edges, and no channel at its limits.
QImage testPicture() {
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Squares alternate between 25 below and 25 above the gradient; the top left one is
            // low, so pixel (0, 0) is (35, 25, 125). Red stays within 35 to 211, green within 25
            // to 169 and blue within 62 to 175, which leaves room to see a shift both ways.
            const int checker = ((x / 8 + y / 8) % 2) ? 25 : -25;
            image.setPixel(x, y,
                           qRgb(60 + 2 * x + checker, 50 + 2 * y + checker, 150 - x + checker));
        }
    }
    return image;
}

// With one colour everywhere, scaling or averaging has no neighbours to mix in, so the expected
// value of each pixel is known exactly.
QImage filled(QRgb colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The snap size equals the picture's, so no scaling blurs a comparison. The other fields keep
// their defaults, and neutralPassesThrough checks that these leave a frame as it is.
DeviceProperties neutralFor(const QImage &image) {
    DeviceProperties p;
    p.snapWidth = image.width();
    p.snapHeight = image.height();
    return p;
}

using Adjustment = int DeviceProperties::*;

// Turns the name in a test row into a pointer to the field, so one test body can set whichever
// adjustment the row names.
Adjustment adjustment(const QString &name) {
    static const QHash<QString, Adjustment> members = {
        {"brightness", &DeviceProperties::brightness},
        {"contrast", &DeviceProperties::contrast},
        {"pictureLevel", &DeviceProperties::pictureLevel},
        {"sharpness", &DeviceProperties::sharpness},
        {"color", &DeviceProperties::color},
        {"hue", &DeviceProperties::hue},
        {"red", &DeviceProperties::red},
        {"green", &DeviceProperties::green},
        {"blue", &DeviceProperties::blue}};
    // An unknown name gives a null member pointer, and using that is undefined. A new adjustment
    // in the rows therefore needs an entry in the table first.
    return members.value(name);
}

// The weights add up to 1, so a grey pixel gives its own level and white gives 255.
double luma(QRgb c) {
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// Mean over all pixels of f(pixel, pixel of the reference at the same place).
double meanOf(const QImage &image, const QImage &reference,
              const std::function<double(QRgb, QRgb)> &f) {
    // The result may be indexed or 16 bit; one common format makes the readings alike. The
    // reference is read at the same coordinates and so must be at least as large as the image.
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += f(a.pixel(x, y), reference.pixel(x, y));
    return sum / (a.width() * a.height());
}

// Mean absolute difference of the channels' means over 4 x 4 blocks: how far
// a dithered picture looks from the original at a small distance.
double blockError(const QImage &image, const QImage &reference) {
    const QImage a = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int blocks = 0;
    // Only whole blocks are counted. Both sizes in use, 64 x 48 and 800 x 600, divide by 4, so no
    // pixel is left out.
    for (int by = 0; by + 4 <= a.height(); by += 4)
        for (int bx = 0; bx + 4 <= a.width(); bx += 4, ++blocks) {
            // The differences are summed with their signs, so that opposite dither errors cancel:
            // a pixel 10 too bright beside one 10 too dark adds nothing. Absolute values per pixel
            // would punish dithering itself.
            int d[3] = {0, 0, 0};
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x) {
                    const QRgb c = a.pixel(x, y), o = reference.pixel(x, y);
                    d[0] += qRed(c) - qRed(o);
                    d[1] += qGreen(c) - qGreen(o);
                    d[2] += qBlue(c) - qBlue(o);
                }
            // 48 is 16 pixels times 3 channels. A block whose red is 3 too high throughout has
            // d[0] = 48 and adds 1.0.
            sum += (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / 48.0;
        }
    return sum / blocks;
}

// A measure of a picture (relative to the unprocessed one where that matters).
double measure(const QString &metric, const QImage &image, const QImage &original) {
    if (metric == "mean")
        return meanOf(image, original, [](QRgb c, QRgb) { return luma(c); });
    if (metric == "red")
        return meanOf(image, original, [](QRgb c, QRgb) { return qRed(c); });
    if (metric == "green")
        return meanOf(image, original, [](QRgb c, QRgb) { return qGreen(c); });
    if (metric == "blue")
        return meanOf(image, original, [](QRgb c, QRgb) { return qBlue(c); });
    if (metric == "saturation")
        return meanOf(image, original, [](QRgb c, QRgb) {
            // The distance between the strongest and the weakest channel: 0 for any grey, 150 for
            // (200, 100, 50).
            return qMax(qRed(c), qMax(qGreen(c), qBlue(c))) -
                   qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
        });
    if (metric == "hue") // mean signed hue shift against the original, in degrees
        return meanOf(image, original, [](QRgb c, QRgb o) {
            // Hue is a circle and hsvHueF gives it as a fraction of a turn. Taking off the nearest
            // whole number picks the shorter way round: from 0.98 to 0.02 the difference is -0.96,
            // which becomes 0.04, or 14.4 degrees.
            double d = QColor(c).hsvHueF() - QColor(o).hsvHueF();
            d -= std::round(d);
            return d * 360.0;
        });
    if (metric == "spread") {
        // The spread is the standard deviation of luma, so the mean is worked out first through
        // this same function.
        const double mean = measure("mean", image, original);
        return std::sqrt(meanOf(
            image, original, [mean](QRgb c, QRgb) { return (luma(c) - mean) * (luma(c) - mean); }));
    }
    if (metric == "edges") { // mean luma step between horizontal neighbours
        const QImage a = image.convertToFormat(QImage::Format_RGB32);
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 1; x < a.width(); ++x)
                sum += std::abs(luma(a.pixel(x, y)) - luma(a.pixel(x - 1, y)));
        // A row has one step fewer than it has pixels, so the picture must be at least two pixels
        // wide.
        return sum / (a.height() * (a.width() - 1));
    }
    // A misspelt metric ends the program instead of passing as a plausible number. qFatal does not
    // return, so no value is needed after it.
    qFatal("unknown metric");
}

} // namespace

// The slots share no members: each builds its own frames and properties, so any of them can be run
// alone.
class FrameProcessingTest : public QObject {
    Q_OBJECT
private slots:
    // The same picture in three formats, because a neutral call must hand back the caller's format
    // as well as its pixels.
    void neutralPassesThrough_data() {
        QTest::addColumn<QImage>("frame");
        QTest::newRow("RGB32") << testPicture();
        QTest::newRow("RGB888") << testPicture().convertToFormat(QImage::Format_RGB888);
        QTest::newRow("ARGB32") << testPicture().convertToFormat(QImage::Format_ARGB32);
    }
    void neutralPassesThrough() {
        QFETCH(QImage, frame);
        const QImage out = processFrame(frame, neutralFor(frame));
        QCOMPARE(out.format(), frame.format());
        QCOMPARE(out, frame);
    }

    // The sign column says which way the measure must move; each property is paired with the
    // measure it should affect.
    void direction_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("metric");
        QTest::addColumn<int>("sign");
        const struct {
            const char *property, *metric;
        } rows[] = {{"brightness", "mean"}, {"contrast", "spread"},  {"pictureLevel", "mean"},
                    {"sharpness", "edges"}, {"color", "saturation"}, {"red", "red"},
                    {"green", "green"},     {"blue", "blue"}};
        for (const auto &row : rows) {
            QTest::addRow("%s +50", row.property) << row.property << 50 << row.metric << 1;
            QTest::addRow("%s -50", row.property) << row.property << -50 << row.metric << -1;
        }
        // The hue measure reads a shift as the shorter way round, so a turn past 180 degrees would
        // show the opposite sign. These rows therefore use a small value.
        QTest::newRow("hue +10") << "hue" << 10 << "hue" << 1;
        QTest::newRow("hue -10") << "hue" << -10 << "hue" << -1;
    }
    // Each adjustment moves its measure the expected way, and half the value
    // moves it the same way but less far.
    void direction() {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(QString, metric);
        QFETCH(int, sign);
        const QImage frame = testPicture();
        const double before = measure(metric, frame, frame);
        // Starts from neutral properties on each call, so the full and the half value do not add
        // up, and returns the change against the untouched frame.
        auto change = [&](int v) {
            DeviceProperties p = neutralFor(frame);
            p.*adjustment(property) = v;
            return measure(metric, processFrame(frame, p), frame) - before;
        };
        const double full = change(value), half = change(value / 2);
        // Multiplying by sign makes a change in the expected direction positive: -3 with sign -1
        // counts as 3. The margin of 0.5 keeps mere rounding from passing as an effect.
        QVERIFY2(full * sign > 0.5, qPrintable(QString("change %1").arg(full)));
        // The half value must have some effect, yet strictly less than the full one. An adjustment
        // that worked as a switch, or had reached its limit at half way, would fail.
        QVERIFY2(half * sign > 0 && half * sign < full * sign,
                 qPrintable(QString("half %1, full %2").arg(half).arg(full)));
    }

    // A channel is one byte, so 255 + 10 stored without a limit would come out as 9, a dark speck
    // in a white area. Each row pushes a colour further towards the limit it is already at and
    // expects the frame back unchanged.
    void noWrap_data() {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::newRow("white, brightness +50") << qRgb(255, 255, 255) << "brightness" << 50;
        QTest::newRow("black, brightness -50") << qRgb(0, 0, 0) << "brightness" << -50;
        QTest::newRow("white, contrast +50") << qRgb(255, 255, 255) << "contrast" << 50;
        QTest::newRow("white, red +50") << qRgb(255, 255, 255) << "red" << 50;
        QTest::newRow("white, sharpness +50") << qRgb(255, 255, 255) << "sharpness" << 50;
        QTest::newRow("black, picture -50") << qRgb(0, 0, 0) << "pictureLevel" << -50;
    }
    void noWrap() {
        QFETCH(QRgb, colour);
        QFETCH(QString, property);
        QFETCH(int, value);
        const QImage frame = filled(colour);
        DeviceProperties p = neutralFor(frame);
        p.*adjustment(property) = value;
        QCOMPARE(processFrame(frame, p), frame);
    }

    void outOfRangeIsClamped() {
        const QImage frame = testPicture();
        // edge is copied from wild while wild is still neutral; only the lines below make them
        // differ.
        DeviceProperties wild = neutralFor(frame), edge = wild;
        wild.brightness = 500;
        // Both signs are tried: 500 must act as 50, and -999 as -50.
        wild.hue = -999;
        edge.brightness = 50;
        edge.hue = -50;
        QCOMPARE(processFrame(frame, wild), processFrame(frame, edge));
    }

    // Both palette settings run at each depth, so neither way of reducing colours may bring a tint
    // into a grey picture.
    void blackAndWhiteIsGrey_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("optimize");
        for (int depth : {24, 16, 8, 4}) {
            QTest::addRow("%d bit, optimised", depth) << depth << true;
            QTest::addRow("%d bit, fixed", depth) << depth << false;
        }
    }
    void blackAndWhiteIsGrey() {
        QFETCH(int, depth);
        QFETCH(bool, optimize);
        const QImage frame = testPicture();
        DeviceProperties p = neutralFor(frame);
        p.colorMode = false;
        p.colorDepth = depth;
        p.optimizePalette = optimize;
        p.color = 40; // no colour may come back through the colour controls
        p.red = 30;
        const QImage out = processFrame(frame, p).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(out.size(), frame.size());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // Plain RGB16 would fail here at 16 bit, since green has one bit more than the
                // others: grey 100 would become 99 in red and blue but 101 in green.
                const QRgb c = out.pixel(x, y);
                QVERIFY(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
            }
    }

    // The error bounds are wider for the fixed palettes, which cannot follow the picture's own
    // colours, and for 16 entries than for 256.
    void palette_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("colorMode");
        QTest::addColumn<bool>("optimize");
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("maxError"); // see blockError
        QTest::addColumn<QSize>("size");      // empty: the test picture as it is
        QTest::newRow("8 bit, optimised") << 8 << true << true << 256 << 2.0 << QSize();
        QTest::newRow("8 bit, fixed") << 8 << true << false << 256 << 4.0 << QSize();
        QTest::newRow("4 bit, optimised") << 4 << true << true << 16 << 8.0 << QSize();
        QTest::newRow("4 bit, fixed") << 4 << true << false << 16 << 12.0 << QSize();
        // 256 entries can hold every grey level, so no loss at all is allowed.
        QTest::newRow("8 bit, grey") << 8 << false << true << 256 << 0.0 << QSize();
        QTest::newRow("4 bit, grey, optimised") << 4 << false << true << 16 << 2.0 << QSize();
        // Sixteen evenly spaced greys lie 17 levels apart. Staying within 2 over a block needs
        // neighbouring pixels to share out the error.
        QTest::newRow("4 bit, grey, fixed") << 4 << false << false << 16 << 2.0 << QSize();
        // Large enough that the palette is picked from a sample of the pixels.
        QTest::newRow("8 bit, optimised, snap size")
            << 8 << true << true << 256 << 2.0 << QSize(800, 600);
        QTest::newRow("4 bit, optimised, snap size")
            << 4 << true << true << 16 << 8.0 << QSize(800, 600);
    }
    void palette() {
        QFETCH(int, depth);
        QFETCH(bool, colorMode);
        QFETCH(bool, optimize);
        QFETCH(int, limit);
        QFETCH(double, maxError);
        QFETCH(QSize, size);
        // A default QSize is empty and selects the small picture. scaled() by default repeats
        // pixels without smoothing, so the large frame brings no new colours.
        const QImage frame = size.isEmpty() ? testPicture() : testPicture().scaled(size);
        DeviceProperties p = neutralFor(frame);
        p.colorDepth = depth;
        p.colorMode = colorMode;
        p.optimizePalette = optimize;
        const QImage out = processFrame(frame, p);
        // A 4 bit picture is also stored with one byte per pixel; its limit of 16 shows only in
        // the colour table.
        QCOMPARE(out.format(), QImage::Format_Indexed8);
        QVERIFY(out.colorCount() > 1 && out.colorCount() <= limit);
        QSet<int> used;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                const int index = out.pixelIndex(x, y);
                // An index past the end of the table has no colour, and writers that copy the
                // table would store a broken picture.
                QVERIFY(index < out.colorCount());
                used.insert(index);
            }
        QVERIFY(used.size() <= limit);

        // Close to the picture it stands for (grey: to the grey picture).
        DeviceProperties truth = p;
        // The same settings at 24 bit give the picture before its colours are reduced.
        // Black-and-white rows are thus compared with grey, and only the loss through the palette
        // is measured.
        truth.colorDepth = 24;
        const double error = blockError(out, processFrame(frame, truth));
        QVERIFY2(error <= maxError, qPrintable(QString("mean error %1").arg(error)));
    }

    void sixteenBitLevels() {
        const QImage frame = testPicture();
        DeviceProperties p = neutralFor(frame);
        p.colorDepth = 16;
        const QImage out = processFrame(frame, p);
        QCOMPARE(out.size(), frame.size());
        const QImage rgb = out.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb c = rgb.pixel(x, y), o = frame.pixel(x, y);
                // A 5 bit level widened to 8 bits repeats its top three bits at the bottom, so
                // that 31 becomes 255 and not 248. 99 is such a value (96 | 3); 100 is not, since
                // it also gives 99.
                QCOMPARE(qRed(c), (qRed(c) & 0xf8) | (qRed(c) >> 5));
                // Green has 6 bits, so only the lowest two repeat the top ones.
                QCOMPARE(qGreen(c), (qGreen(c) & 0xfc) | (qGreen(c) >> 6));
                QCOMPARE(qBlue(c), (qBlue(c) & 0xf8) | (qBlue(c) >> 5));
                // Widened 5 bit levels are 8 or 9 apart, so the nearest is at most 4 away; for
                // green they are 4 or 5 apart, hence 2. Merely cutting off the low bits could miss
                // by 7, so the level has to be rounded.
                QVERIFY(std::abs(qRed(c) - qRed(o)) <= 4 && std::abs(qGreen(c) - qGreen(o)) <= 2 &&
                        std::abs(qBlue(c) - qBlue(o)) <= 4);
            }
        // Exactly representable in RGB16.
        QCOMPARE(rgb.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32),
                 rgb);
    }

    // The last size has another shape than the 4:3 frame; the result must still have exactly the
    // size asked for.
    void scalesToSnapSize_data() {
        QTest::addColumn<QSize>("snap");
        QTest::newRow("smaller") << QSize(32, 24);
        QTest::newRow("larger") << QSize(160, 120);
        QTest::newRow("other aspect") << QSize(50, 60);
    }
    void scalesToSnapSize() {
        QFETCH(QSize, snap);
        const QImage frame = filled(qRgb(200, 100, 50));
        DeviceProperties p;
        p.snapWidth = snap.width();
        p.snapHeight = snap.height();
        const QImage out = processFrame(frame, p);
        QCOMPARE(out.size(), snap);
        QCOMPARE(out.pixel(0, 0), qRgb(200, 100, 50));
        // The far corner is checked as well as the first pixel, so a border left unfilled at the
        // right or bottom would show.
        QCOMPARE(out.pixel(snap.width() - 1, snap.height() - 1), qRgb(200, 100, 50));
        // A null frame stays null, even though p asks for a size; it must not turn into a blank
        // picture.
        QVERIFY(processFrame(QImage(), p).isNull());
    }

    void averageFrames_data() {
        QTest::addColumn<QList<QImage>>("frames");
        QTest::addColumn<QImage>("expected");
        // Green is chosen to give a half: (20 + 41) / 2 is 30.5 and must become 31, so a plain
        // integer division, which gives 30, would fail.
        const QImage a = filled(qRgb(10, 20, 30)), b = filled(qRgb(20, 41, 60));
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(qRgb(250, 250, 250));
        QTest::newRow("two frames") << QList<QImage>{a, b} << filled(qRgb(15, 31, 45));
        QTest::newRow("one frame") << QList<QImage>{a} << a;
        // The odd frame comes first, so the first frame's size cannot simply be taken as the rule.
        // The divisor must also be the two frames kept, not the three passed in.
        QTest::newRow("other size dropped")
            << QList<QImage>{small, a, b} << filled(qRgb(15, 31, 45));
        QTest::newRow("none") << QList<QImage>{} << QImage();
    }
    void averageFrames() {
        QFETCH(QList<QImage>, frames);
        QFETCH(QImage, expected);
        // The pixlo:: is needed because the slot of the same name hides the function.
        QCOMPARE(pixlo::averageFrames(frames), expected);
    }
};

// QImage and QColor work without a QGuiApplication, so the guiless main is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(FrameProcessingTest)
#include "tst_frame_processing.moc"
