/*
 * Checks the line of title and time drawn into a picture, from its text to the saved file.
 * formatStampText() and stampLine() are tested as strings; stampBox() then gives the rectangle
 * processFrame() may draw in, and the picture tests look at the pixels inside or outside it. The
 * last tests follow the stamp through finishPicture() into encoded bytes and its settings through
 * PictureExtras into the options file and back. stampBox() and processFrame() have to be given the
 * same size, settings and time, or the box is not the one drawn.
 */
#include "core/extra_options.h"
#include "core/picture_extras.h"
#include "device/capture_device.h"
#include "device/frame_processing.h"
#include "device/picture_job.h"
#include "device/picture_stamp.h"
#include "test_files.h"
#include "test_pictures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Fixed, with one-digit month, day, hour, minute and second, so that a missing leading zero shows
// in the texts.
const QDateTime kWhen(QDate(2026, 3, 7), QTime(9, 5, 4));

// The pattern is left at its default, so a stamped picture carries the title and the full date and
// time.
StampSettings stampOn(StampCorner corner = StampCorner::BottomRight, int percent = 4) {
    StampSettings stamp;
    stamp.on = true;
    stamp.title = QStringLiteral("Front door");
    stamp.corner = corner;
    stamp.heightPercent = percent;
    return stamp;
}

// Asks for a snap as large as the frame, so that the result, the frame and the box from stampBox()
// share their coordinates.
DeviceProperties keptAsItIs(const QImage &frame) {
    DeviceProperties p;
    p.snapWidth = frame.width();
    p.snapHeight = frame.height();
    return p;
}

// The smallest rectangle holding every pixel where a and b differ.
QRect differingPixels(const QImage &a, const QImage &b) {
    // One common format makes a 16-bit or indexed result comparable by colour. The loop runs over
    // a's size, so b has to be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // Starts null and stays null for equal pictures. QRect::contains() and intersects() are false
    // for a null rectangle, so a stamp that was not drawn fails the checks below.
    QRect box;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row))
                box |= QRect(col, row, 1, 1);
    return box;
}

} // namespace

class PictureStampTest : public QObject {
    Q_OBJECT

private slots:
    void fieldsAreFilled_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << defaultStampPattern() << "2026-03-07 09:05:04";
        QTest::newRow("every field") << "%Y%m%d-%H%M%S"
                                     << "20260307-090504";
        QTest::newRow("percent") << "100%% at %H:%M"
                                 << "100% at 09:05";
        // Whatever is not a known field stays as typed, percent sign included; the next row has
        // the sign with nothing after it.
        QTest::newRow("unknown field kept") << "%Q %Y"
                                            << "%Q 2026";
        QTest::newRow("lone percent at the end") << "%S%"
                                                 << "04%";
        QTest::newRow("plain text") << "Gate 3"
                                    << "Gate 3";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fieldsAreFilled() {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(formatStampText(pattern, kWhen), text);
    }

    // Title and time are joined by two spaces, and when either part is empty the spaces go too. A
    // tab within the title becomes a single space.
    void lineJoinsTitleAndTime() {
        StampSettings stamp = stampOn();
        QCOMPARE(stampLine(stamp, kWhen), QString("Front door  2026-03-07 09:05:04"));
        stamp.title.clear();
        QCOMPARE(stampLine(stamp, kWhen), QString("2026-03-07 09:05:04"));
        stamp.title = QStringLiteral("Only\ta title");
        stamp.pattern.clear();
        QCOMPARE(stampLine(stamp, kWhen), QString("Only a title"));
    }

    // A still frame stamped and not stamped differ only inside the stamp's
    // box, in the chosen corner, at the chosen height; in full colour and
    // through the 16-bit reduction alike.
    void stampChangesOnlyItsBox_data() {
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("depth");
        // Indexed by the number later cast to StampCorner, so this order and the left and top
        // conditions in the test have to follow the enum's.
        const char *names[] = {"top left", "top right", "bottom left", "bottom right"};
        for (int corner = 0; corner < 4; ++corner)
            for (int percent : {4, 12})
                for (int depth : {24, 16})
                    QTest::addRow("%s %d%% %d-bit", names[corner], percent, depth)
                        << corner << percent << depth;
    }
    void stampChangesOnlyItsBox() {
        QFETCH(int, corner);
        QFETCH(int, percent);
        QFETCH(int, depth);
        const QImage frame = noisyPicture(640, 480);
        DeviceProperties p = keptAsItIs(frame);
        p.colorDepth = depth;
        p.brightness = 10; // drawn after the adjustments
        // Made with the same depth and brightness as the stamped one, so that only the stamp can
        // make a difference.
        const QImage plain = processFrame(frame, p, kWhen);
        p.stamp = stampOn(StampCorner(corner), percent);
        const QImage stamped = processFrame(frame, p, kWhen);

        const QRect box = stampBox(frame.size(), p.stamp, kWhen);
        QVERIFY(!box.isEmpty());
        QVERIFY(QRect(QPoint(), frame.size()).contains(box));
        const QRect changed = differingPixels(plain, stamped);
        QVERIFY2(box.contains(changed), qPrintable(QString("changed %1,%2 %3x%4 outside the box")
                                                       .arg(changed.x())
                                                       .arg(changed.y())
                                                       .arg(changed.width())
                                                       .arg(changed.height())));
        // Most of the box is the band: it hides the picture there.
        QVERIFY(changed.width() * 10 >= box.width() * 9);

        // In its corner, off the edges by less than its height.
        const bool left = corner == 0 || corner == 2, top = corner < 2;
        // A box 30 high may stand up to 30 pixels off the edge. QRect::right() and bottom() name
        // the last pixel inside, hence the - 1 below: in a picture 640 wide the box has to reach
        // column 609.
        const int slack = box.height();
        QVERIFY(left ? box.left() <= slack : box.right() >= frame.width() - 1 - slack);
        QVERIFY(top ? box.top() <= slack : box.bottom() >= frame.height() - 1 - slack);
        // The text's height is the share of the picture's, the band a little more.
        QVERIFY(box.height() >= frame.height() * percent / 100);
        // For 480 rows, 4 % is 19 and 12 % is 57, so the box may be 19 to 38 or 57 to 114 high.
        QVERIFY(box.height() <= frame.height() * percent / 100 * 2);
    }

    // Light text on a dark band: legible on white and on black.
    void stampReadsOnAnyBackground_data() {
        QTest::addColumn<QRgb>("background");
        QTest::newRow("white") << qRgb(255, 255, 255);
        QTest::newRow("black") << qRgb(0, 0, 0);
        QTest::newRow("mid grey") << qRgb(128, 128, 128);
    }
    void stampReadsOnAnyBackground() {
        QFETCH(QRgb, background);
        QImage frame(400, 300, QImage::Format_RGB32);
        frame.fill(background);
        DeviceProperties p = keptAsItIs(frame);
        p.stamp = stampOn(StampCorner::TopLeft, 10);
        const QImage stamped = processFrame(frame, p, kWhen);
        const QRect box = stampBox(frame.size(), p.stamp, kWhen);
        // Both start at the far end, so that the first pixel sets them. An area with no stamp in
        // it would end with a difference of 0 on each of these plain backgrounds.
        int darkest = 255, lightest = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                darkest = qMin(darkest, qGray(stamped.pixel(x, y)));
                lightest = qMax(lightest, qGray(stamped.pixel(x, y)));
            }
        QVERIFY2(lightest - darkest >= 150,
                 qPrintable(QString("%1..%2").arg(darkest).arg(lightest)));
    }

    // Tiny pictures: the box stays inside, whatever the corner and height.
    void boxStaysInsideSmallPictures_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("percent");
        QTest::newRow("160x120 2%") << QSize(160, 120) << 2;
        QTest::newRow("160x120 20%") << QSize(160, 120) << 20;
        // 4 % of 24 rows is less than one pixel, and in the next row 20 % of 6 is just over one; a
        // box that is not empty is wanted all the same.
        QTest::newRow("32x24 4%") << QSize(32, 24) << 4;
        QTest::newRow("8x6 20%") << QSize(8, 6) << 20;
        QTest::newRow("3000x40 4%") << QSize(3000, 40) << 4;
    }
    void boxStaysInsideSmallPictures() {
        QFETCH(QSize, size);
        QFETCH(int, percent);
        for (int corner = 0; corner < 4; ++corner) {
            const StampSettings stamp = stampOn(StampCorner(corner), percent);
            const QRect box = stampBox(size, stamp, kWhen);
            QVERIFY(!box.isEmpty());
            QVERIFY(QRect(QPoint(), size).contains(box));
            QImage frame(size, QImage::Format_RGB32);
            frame.fill(Qt::white);
            DeviceProperties p = keptAsItIs(frame);
            p.stamp = stamp;
            // The frame is white all over, and the stamp has to leave a mark inside the box even
            // at these sizes.
            QVERIFY(differingPixels(frame, processFrame(frame, p, kWhen)).intersects(box));
        }
    }

    // Drawn before the palette: the 8- and 4-bit pictures stay within their
    // colours, the stamp among them.
    void stampGoesThroughThePalette_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("optimize");
        QTest::newRow("8-bit optimised") << 8 << true;
        QTest::newRow("8-bit fixed") << 8 << false;
        QTest::newRow("4-bit optimised") << 4 << true;
        QTest::newRow("4-bit fixed") << 4 << false;
    }
    void stampGoesThroughThePalette() {
        QFETCH(int, depth);
        QFETCH(bool, optimize);
        const QImage frame = noisyPicture(320, 240);
        DeviceProperties p = keptAsItIs(frame);
        p.colorDepth = depth;
        p.optimizePalette = optimize;
        p.stamp = stampOn(StampCorner::BottomLeft, 10);
        const QImage stamped = processFrame(frame, p, kWhen);
        // A 4-bit picture is also held as Indexed8; only its number of colours, 16 at most, tells
        // it apart.
        QCOMPARE(stamped.format(), QImage::Format_Indexed8);
        QVERIFY(stamped.colorCount() <= (depth == 8 ? 256 : 16));
        // The band darkens its box, as in full colour.
        const QRect box = stampBox(frame.size(), p.stamp, kWhen);
        // The box was worked out while the stamp was on; switching it off afterwards gives the
        // plain picture to measure in the same rectangle.
        p.stamp.on = false;
        const QImage plain = processFrame(frame, p, kWhen);
        const auto meanGrey = [&box](const QImage &image) {
            qint64 sum = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    sum += qGray(image.pixel(x, y));
            // Widened to qint64 and rounded down. With the margin of 40 below, a plain mean of 128
            // asks for 87 or less under the stamp.
            return sum / (qint64(box.width()) * box.height());
        };
        QVERIFY2(meanGrey(stamped) + 40 < meanGrey(plain),
                 qPrintable(QString("%1 against %2").arg(meanGrey(stamped)).arg(meanGrey(plain))));
    }

    // Off, or without a time, the picture and its file are byte for byte as
    // without the stamp.
    void offLeavesTheBytes_data() {
        QTest::addColumn<QString>("type");
        for (const char *type : {"PCX", "BMP", "TGA", "JPG", "PNG"})
            QTest::newRow(type) << type;
    }
    void offLeavesTheBytes() {
        QFETCH(QString, type);
        const QImage frame = noisyPicture(320, 240);
        DeviceProperties p = keptAsItIs(frame);
        SaveRequest encoding;
        encoding.type = *pictureTypeNamed(type);
        const FinishedPicture before = finishPicture({frame}, QTime(), p, encoding);
        // Three cases are held against the picture made without a stamp: settings off with a time,
        // settings on without one, and last both together, which has to differ and so shows that
        // the equal cases mean something.
        StampSettings off = stampOn();
        off.on = false;
        p.stamp = off;
        const FinishedPicture after = finishPicture({frame}, QTime(), p, encoding, kWhen);
        // Two empty results would compare equal, so the encoding has to have worked first.
        QVERIFY(!before.encoded.isEmpty());
        QCOMPARE(after.encoded, before.encoded);
        p.stamp.on = true;
        QCOMPARE(finishPicture({frame}, QTime(), p, encoding).encoded, before.encoded); // no time
        QVERIFY(finishPicture({frame}, QTime(), p, encoding, kWhen).encoded != before.encoded);
    }

    // The settings in pixlo-options.ini: written and read back; anything
    // unreadable reads as its default.
    void settingsRoundTrip() {
        QTemporaryDir dir;
        ExtraOptions options(dir.path() + '/');
        // The directory holds no options file yet, so both reads have to give the defaults.
        QCOMPARE(PictureExtras::readStamp(options), StampSettings());
        QCOMPARE(PictureExtras::readSourceSize(options), false);

        StampSettings stamp;
        stamp.on = true;
        stamp.pattern = QStringLiteral("%d.%m.%Y, %H:%M %%");
        // A semicolon, an equals sign, quotes and a letter outside ASCII are what an INI file
        // could cut short or change.
        stamp.title = QStringLiteral("Hof; Süd = \"2\"");
        stamp.corner = StampCorner::TopRight;
        stamp.heightPercent = 17;
        QVERIFY(PictureExtras::writeStamp(options, stamp));
        QVERIFY(PictureExtras::writeSourceSize(options, true));
        // Read through a new ExtraOptions, so that the values have to come from the file and not
        // from the object that wrote them.
        QCOMPARE(PictureExtras::readStamp(ExtraOptions(dir.path() + '/')), stamp);
        QVERIFY(PictureExtras::readSourceSize(ExtraOptions(dir.path() + '/')));
    }
    void unreadableSettingsAreDefaults() {
        QTemporaryDir dir;
        // A height of 50 falls back to the default just as the words that name no switch or corner
        // do, and SourceSize=2 reads as false rather than as on.
        QVERIFY(writeFile(dir.filePath("pixlo-options.ini"),
                          "[Stamp]\nOn=yes please\nCorner=middle\nHeightPercent=50\n"
                          "[Output]\nSourceSize=2\n"));
        const ExtraOptions options(dir.path() + '/');
        QCOMPARE(PictureExtras::readStamp(options), StampSettings());
        QCOMPARE(PictureExtras::readSourceSize(options), false);
    }
};

QTEST_MAIN(PictureStampTest)
#include "tst_picture_stamp.moc"
