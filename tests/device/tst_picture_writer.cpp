/*
 * Checks picture writing from both ends: pictures made in memory go through writePicture into a
 * temporary directory, and the file is then read back, measured or compared byte by byte. Each
 * table-driven test has a function ending in _data that supplies its rows. The success tests look
 * at pixels, format, header fields and permission bits. The failure tests make the write break on
 * purpose and then look at the error text, the old file and what else stands in the directory.
 * Pictures come from the generators below or from the shared test headers.
 */
#include "device/file_replacement.h"
#include "device/picture_writer.h"
#include "file_size_limit.h"
#include "test_files.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Red grows with x, green with y, and blue follows the diagonal, so a flipped, shifted or
// channel-swapped picture does not compare equal. Dividing by the size keeps red and green under
// 255: at width 320 the last column gives 319 * 255 / 320 = 254. Blue wraps after 255 instead.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    return image;
}

// Rows that make a run-length encoder work at its edges: runs longer than one
// count byte holds, single bytes that need a count byte (0xC0 and above),
// and short runs mixed in.
QImage awkwardPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The three kinds of row take turns, so a picture needs a height of at least 3 to hold
            // them all. A 1x1 picture has only the first kind.
            switch (y % 3) {
            case 0:
                // A PCX count byte holds at most 63, so at width 203 each channel's run has to be
                // split, for instance into 63, 63, 63 and 14.
                image.setPixel(x, y, qRgb(0xC5, 0x10, 0xFF));
                break;
            case 1:
                // Red climbs from 0xC0 to 0xFF while green falls from 0xFF to 0xC0. Neighbouring
                // pixels differ in every channel, so there are no runs, and red and green values
                // all have the two top bits set that mark a count byte in PCX.
                image.setPixel(x, y, qRgb(0xC0 + x % 64, 0xFF - x % 64, x * 7 % 256));
                break;
            default:
                // Red changes every 2 pixels and green every 3, which gives the short runs, while
                // blue is one long run of a byte that itself looks like a count.
                image.setPixel(x, y, qRgb(x / 2 % 256, x / 3 % 256, 0xC0));
            }
        }
    return image;
}

// Peak signal-to-noise ratio of b against a over red, green and blue, in dB.
double psnr(const QImage &a, const QImage &b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    // The mean square error is sum / (3 * width * height), here folded into one fraction. Equal
    // pictures have a sum of 0; raising it to 1 avoids dividing by zero and gives a large but
    // finite result. The 255.0 factors make the whole product floating point, so it cannot
    // overflow an int.
    return 10 * std::log10(255.0 * 255.0 * 3.0 * x.width() * x.height() / qMax(sum, 1.0));
}

// What stands in a directory, hidden names included.
QStringList entries(const QString &directory) {
    // Hidden is needed to see files whose names begin with a dot, and System to see dangling links
    // on Unix. Without them a leftover of either kind would go unnoticed by the tests that compare
    // the full listing.
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                     QDir::System);
}

// The low byte comes first: 640 is stored as 0x80 0x02 and gives 128 | 2 << 8 = 640. The casts to
// uchar matter where char is signed, since 0x80 would otherwise become -128 and spoil the upper
// bits. The caller must make sure that at + 1 lies inside the data.
int little16(const QByteArray &data, int at) {
    return uchar(data[at]) | uchar(data[at + 1]) << 8;
}

} // namespace

// Qt Test runs each private slot as a test, once per row if a slot of the same name plus _data
// exists. QVERIFY and QCOMPARE return from the function when they fail, so later lines may rely on
// what earlier ones checked. Each QTemporaryDir is removed when its test function ends, so no test
// sees another's files.
class PictureWriterTest : public QObject {
    Q_OBJECT
private slots:
    void writesEachType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("readFormat");
        QTest::newRow("PCX") << "PCX" << QByteArray("pcx");
        QTest::newRow("BMP") << "BMP" << QByteArray("bmp");
        QTest::newRow("TGA") << "TGA" << QByteArray("tga");
        // The type is named JPG, but Qt's reader is called jpeg, which is why the rows carry the
        // reader's name separately.
        QTest::newRow("JPG") << "JPG" << QByteArray("jpeg");
        QTest::newRow("PNG") << "PNG" << QByteArray("png");
    }
    void writesEachType() {
        QFETCH(QString, type);
        QFETCH(QByteArray, readFormat);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.") + type);
        QString error;
        QVERIFY2(writePicture(gradient(320, 240), path, type, 60, &error), qPrintable(error));
        QString readError;
        const QImage back = readBack(path, readFormat, &readError);
        QVERIFY2(!back.isNull(), qPrintable(readError));
        QCOMPARE(back.size(), QSize(320, 240));
        // The picture must be the one visible file in the directory, under exactly the name that
        // was asked for.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }

    void jpegQualityIsUsed() {
        QTemporaryDir dir;
        QString error;
        const QImage image = gradient(320, 240);
        QVERIFY(writePicture(image, dir.filePath("low.JPG"), "JPG", 40, &error));
        QVERIFY(writePicture(image, dir.filePath("high.JPG"), "JPG", 100, &error));
        // File size stands in for quality here: with the same source, a writer that ignored the
        // number would make two files of equal size and fail the strict comparison.
        QVERIFY(QFileInfo(dir.filePath("low.JPG")).size() <
                QFileInfo(dir.filePath("high.JPG")).size());
    }

    // The picture comes back at least as close to the source as Qt's own
    // JPEG writer brought it (same quality, same 4:2:0 sampling), at low,
    // middle and high quality; a grey picture stays a one-channel JPEG.
    void jpegIsAsFaithfulAsQtsWriter_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("grey");
        QTest::newRow("quality 10") << 10 << false;
        QTest::newRow("quality 60") << 60 << false;
        QTest::newRow("quality 95") << 95 << false;
        QTest::newRow("grey, quality 60") << 60 << true;
    }
    void jpegIsAsFaithfulAsQtsWriter() {
        QFETCH(int, quality);
        QFETCH(bool, grey);
        // Neither side is a multiple of 8 or 16: 203 = 12 * 16 + 11 and 61 = 3 * 16 + 13. The
        // encoder therefore has to fill up incomplete blocks at the right and bottom edges, and
        // errors there count in the ratio.
        QImage source = noisyPicture(203, 61);
        if (grey)
            source = source.convertToFormat(QImage::Format_Grayscale8);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Q.JPG"));
        QString error;
        QVERIFY2(writePicture(source, path, "JPG", quality, &error), qPrintable(error));
        QImageReader reader(path, "jpeg");
        const QImage ours = reader.read();
        QVERIFY2(!ours.isNull(), qPrintable(reader.errorString()));
        // The reader gives Grayscale8 only for a one-channel JPEG, so this tells a true grey file
        // from a coloured one that merely looks grey.
        QCOMPARE(ours.format(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);

        QByteArray qtBytes;
        QBuffer buffer(&qtBytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter qtWriter(&buffer, "jpeg");
        qtWriter.setQuality(quality);
        QVERIFY(qtWriter.write(source));
        const QImage qts = QImage::fromData(qtBytes, "jpeg");
        // Both ratios are taken against the same source, so only the difference between the two
        // writers counts. The 0.001 dB leaves room for rounding and no real loss of quality.
        QVERIFY2(psnr(source, ours) >= psnr(source, qts) - 0.001,
                 qPrintable(QStringLiteral("%1 dB against Qt's %2 dB")
                                .arg(psnr(source, ours))
                                .arg(psnr(source, qts))));
    }

    void indexedStaysIndexed_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("colours");
        QTest::newRow("PCX 8 bit") << "PCX" << 256;
        QTest::newRow("PCX 4 bit") << "PCX" << 16;
        QTest::newRow("BMP 8 bit") << "BMP" << 256;
        QTest::newRow("BMP 4 bit") << "BMP" << 16;
        QTest::newRow("PNG 8 bit") << "PNG" << 256;
        QTest::newRow("PNG 4 bit") << "PNG" << 16;
    }
    void indexedStaysIndexed() {
        QFETCH(QString, type);
        QFETCH(int, colours);
        QVector<QRgb> table;
        // The green part, 255 - i, differs for every i up to 255, so no two entries are the same
        // colour and a mixed-up index shows as a wrong colour.
        for (int i = 0; i < colours; ++i)
            table << qRgb(i * 7 % 256, 255 - i, i * 13 % 256);
        // The picture is mapped onto the given table, so the colour count is fixed by the row and
        // not by what the gradient happens to contain.
        const QImage indexed =
            gradient(64, 48).convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PICT.") + type);
        QString error;
        QVERIFY2(writePicture(indexed, path, type, 60, &error), qPrintable(error));
        const QImage back = readBack(path);
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        QCOMPARE(back.colorCount(), colours);
        // Comparing in RGB32 checks the colours that are seen, so index and table have to be right
        // together.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 indexed.convertToFormat(QImage::Format_RGB32));
    }

    // PCX, Targa, BMP and PNG are written by Pixlo's own encoders; the readers
    // of KImageFormats and Qt must give back exactly the picture that was written.
    void ownEncodersReadBackExactly_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QImage::Format>("readFormat");
        // The sizes in these rows are chosen for row padding. A 24-bit BMP row of 203 pixels is
        // 609 bytes and must be padded to 612, and an 8-bit one of 301 pixels grows to 304. At 4
        // bits, 157 pixels take 78.5 bytes, so the last byte is half used. Keep widths odd when
        // adding rows, or padding errors can hide.
        QTest::newRow("PCX 24 bit, odd width")
            << "PCX" << awkwardPicture(203, 7) << QImage::Format_RGB32;
        QTest::newRow("PCX 24 bit, 1x1") << "PCX" << awkwardPicture(1, 1) << QImage::Format_RGB32;
        QTest::newRow("PCX 24 bit, noise") << "PCX" << noisyPicture(203, 9) << QImage::Format_RGB32;
        QTest::newRow("PCX 8 bit, noise")
            << "PCX" << noisyPicture(150, 5).convertToFormat(QImage::Format_Indexed8)
            << QImage::Format_Indexed8;
        QTest::newRow("PCX 8 bit, 256 colours, odd width")
            << "PCX" << indexedPicture(301, 6, 256) << QImage::Format_Indexed8;
        QTest::newRow("PCX 8 bit, 100 colours")
            << "PCX" << indexedPicture(160, 4, 100) << QImage::Format_Indexed8;
        QTest::newRow("PCX 4 bit, 16 colours, width not a whole byte")
            << "PCX" << indexedPicture(157, 5, 16) << QImage::Format_Indexed8;
        QTest::newRow("PCX 4 bit, 2 colours")
            << "PCX" << indexedPicture(13, 3, 2) << QImage::Format_Indexed8;
        // Mono input packs eight pixels into a byte, while the file must read back as Indexed8.
        // With 21 pixels the last source byte is only partly used.
        QTest::newRow("PCX from mono")
            << "PCX" << indexedPicture(21, 3, 2).convertToFormat(QImage::Format_Mono)
            << QImage::Format_Indexed8;
        QTest::newRow("BMP 24 bit, odd width")
            << "BMP" << awkwardPicture(203, 7) << QImage::Format_RGB32;
        QTest::newRow("BMP 8 bit, 256 colours, odd width")
            << "BMP" << indexedPicture(301, 6, 256) << QImage::Format_Indexed8;
        QTest::newRow("BMP 8 bit, 100 colours")
            << "BMP" << indexedPicture(161, 4, 100) << QImage::Format_Indexed8;
        QTest::newRow("BMP 4 bit, 16 colours, odd width")
            << "BMP" << indexedPicture(157, 5, 16) << QImage::Format_Indexed8;
        QTest::newRow("BMP from mono")
            << "BMP" << indexedPicture(21, 3, 2).convertToFormat(QImage::Format_Mono)
            << QImage::Format_Indexed8;
        QTest::newRow("TGA, odd width") << "TGA" << awkwardPicture(203, 7) << QImage::Format_RGB32;
        QTest::newRow("TGA, 1x1") << "TGA" << awkwardPicture(1, 1) << QImage::Format_RGB32;
        QTest::newRow("TGA 8 bit, odd width")
            << "TGA" << indexedPicture(301, 4, 256) << QImage::Format_Indexed8;
        QTest::newRow("TGA 4 bit, odd width")
            << "TGA" << indexedPicture(157, 5, 16) << QImage::Format_Indexed8;
        QTest::newRow("TGA from mono")
            << "TGA" << indexedPicture(21, 3, 2).convertToFormat(QImage::Format_Mono)
            << QImage::Format_Indexed8;
        QTest::newRow("PNG 24 bit, odd width")
            << "PNG" << awkwardPicture(203, 7) << QImage::Format_RGB32;
        QTest::newRow("PNG 24 bit, 1x1") << "PNG" << awkwardPicture(1, 1) << QImage::Format_RGB32;
        QTest::newRow("PNG 8 bit, 256 colours, odd width")
            << "PNG" << indexedPicture(301, 6, 256) << QImage::Format_Indexed8;
        QTest::newRow("PNG 4 bit, 16 colours, width not a whole byte")
            << "PNG" << indexedPicture(157, 5, 16) << QImage::Format_Indexed8;
        QTest::newRow("PNG from mono")
            << "PNG" << indexedPicture(21, 3, 2).convertToFormat(QImage::Format_Mono)
            << QImage::Format_Indexed8;
    }
    void ownEncodersReadBackExactly() {
        QFETCH(QString, type);
        QFETCH(QImage, image);
        QFETCH(QImage::Format, readFormat);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("EXACT.") + type);
        QString error;
        QVERIFY2(writePicture(image, path, type, 60, &error), qPrintable(error));
        QString readError;
        const QImage back = readBack(path, imageFormatForType(type), &readError);
        QVERIFY2(!back.isNull(), qPrintable(readError));
        // Format and size are compared first because the RGB32 comparison below would hide a
        // changed depth. The colour count is left out: a 100-colour picture may come back with a
        // full table.
        QCOMPARE(back.format(), readFormat);
        QCOMPARE(back.size(), image.size());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
    }

    // 8 and 4 bit pictures are colour-mapped Targa (a byte an index, a 24-bit
    // map), as small as PCX and BMP make them; 24 bit stays true colour.
    void targaLayout_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("imageType");
        QTest::addColumn<int>("mapEntries");
        QTest::addColumn<int>("pixelBits");
        QTest::addColumn<qint64>("size");
        // As a qint64 it makes each sum below a qint64 too, which the size column requires; a
        // plain int in a row would not match the column's type.
        const qint64 pixels = 640 * 480;
        // The size is an 18-byte header, three bytes per map entry and one byte per pixel: 18 +
        // 768 + 307200 = 307986.
        QTest::newRow("8 bit") << indexedPicture(640, 480, 256) << 1 << 256 << 8
                               << 18 + 256 * 3 + pixels;
        // The map is filled up to 256 entries even though the picture has 100 colours, so the file
        // is as large as in the row before.
        QTest::newRow("8 bit, 100 colours")
            << indexedPicture(640, 480, 100) << 1 << 256 << 8 << 18 + 256 * 3 + pixels;
        // Sixteen colours shorten the map to 48 bytes, but each index still takes a whole byte, so
        // the file is 18 + 48 + 307200 = 307266 bytes.
        QTest::newRow("4 bit") << indexedPicture(640, 480, 16) << 1 << 16 << 8
                               << 18 + 16 * 3 + pixels;
        QTest::newRow("grey") << gradient(640, 480).convertToFormat(QImage::Format_Grayscale8) << 1
                              << 256 << 8 << 18 + 256 * 3 + pixels;
        QTest::newRow("24 bit") << gradient(640, 480) << 2 << 0 << 24 << 18 + 3 * pixels;
    }
    void targaLayout() {
        QFETCH(QImage, image);
        QFETCH(int, imageType);
        QFETCH(int, mapEntries);
        QFETCH(int, pixelBits);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.TGA"));
        QString error;
        QVERIFY2(writePicture(image, path, "TGA", 60, &error), qPrintable(error));
        const QByteArray file = readFile(path);
        // The size comes first: if the file is too short, the test stops here and the header bytes
        // below are not read past the end.
        QCOMPARE(qint64(file.size()), size);
        QCOMPARE(int(file[1]), mapEntries > 0 ? 1 : 0); // colour map present
        QCOMPARE(int(file[2]), imageType);
        QCOMPARE(little16(file, 3), 0); // first map entry
        QCOMPARE(little16(file, 5), mapEntries);
        QCOMPARE(int(file[7]), mapEntries > 0 ? 24 : 0);
        QCOMPARE(little16(file, 12), 640);
        QCOMPARE(little16(file, 14), 480);
        QCOMPARE(int(file[16]), pixelBits);
        QCOMPARE(int(file[17]), 0x20); // top-left origin, no alpha
        const QImage back = readBack(path, "tga");
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
    }

    // A link at the picture's name is replaced by the picture; the file it
    // points to is left alone, and a dangling one creates nothing elsewhere.
    void linkAtTheNameIsReplaced_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file elsewhere") << false;
        QTest::newRow("dangling link") << true;
    }
    void linkAtTheNameIsReplaced() {
        QFETCH(bool, dangling);
        QTemporaryDir output, elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("precious.txt"));
        if (!dangling)
            QVERIFY(writeFile(target, "precious"));
        const QString path = output.filePath(QStringLiteral("PX_00001.JPG"));
        // The first argument is what the link points to, the second is the link itself. The target
        // need not exist, which is how the dangling row comes about.
        QVERIFY(QFile::link(target, path));
        QString error;
        QVERIFY2(writePicture(gradient(32, 24), path, "JPG", 60, &error), qPrintable(error));
        // Reading the picture back would also succeed through a link, so the link has to be ruled
        // out separately.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(QImage(path).size(), QSize(32, 24));
        QCOMPARE(entries(output.path()), QStringList{QStringLiteral("PX_00001.JPG")});
        if (dangling) {
            // Writing through the dangling link would have created precious.txt here.
            QVERIFY(entries(elsewhere.path()).isEmpty());
        } else {
            QCOMPARE(entries(elsewhere.path()), QStringList{QStringLiteral("precious.txt")});
            QCOMPARE(readFile(target), QByteArray("precious"));
        }
    }

    // A picture written over a regular file keeps that file's permission
    // bits, those that open it further than the umask would included; a new
    // name, or a link there, gets 0666 less the umask.
    void permissionsOfTheReplacedFileStay_data() {
        QTest::addColumn<QString>("before"); // what stands at the name
        QTest::addColumn<int>("mode");       // its permission bits, for a file
        QTest::addColumn<bool>("kept");
        QTest::newRow("new name") << "nothing" << 0 << false;
        QTest::newRow("file of mode 0600") << "file" << 0600 << true;
        QTest::newRow("file of mode 0666") << "file" << 0666 << true;
        QTest::newRow("link to a file of mode 0600") << "link" << 0600 << false;
    }
    void permissionsOfTheReplacedFileStay() {
        QFETCH(QString, before);
        QFETCH(int, mode);
        QFETCH(bool, kept);
        // The umask belongs to the whole process, so the old one is kept to be put back. Setting
        // 022 makes the expected mode of a new file the same on every machine: 0666 less 022 is
        // 0644.
        const mode_t umask = ::umask(022);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.TGA"));
        const QString file = before == QLatin1String("link") ? dir.filePath("elsewhere") : path;
        if (before != QLatin1String("nothing")) {
            QVERIFY(writeFile(file, "old"));
            // chmod is not subject to the umask, so 0666 really stands on the old file. A file
            // newly made under 022 would get 0644, which is how the test can tell kept bits from
            // default ones.
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
        }
        if (before == QLatin1String("link"))
            QVERIFY(QFile::link(file, path));
        QString error;
        // The result is held back and checked only after the umask is restored, because a failing
        // QVERIFY2 returns at once.
        const bool written = writePicture(gradient(32, 24), path, "TGA", 60, &error);
        ::umask(umask);
        QVERIFY2(written, qPrintable(error));
        QCOMPARE(readBack(path).size(), QSize(32, 24));
        struct stat status {};
        // lstat looks at the name itself, whereas stat would follow a link and report the file
        // behind it as regular.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISREG(status.st_mode));
        QCOMPARE(int(status.st_mode & 0777), kept ? mode : 0644);
    }

    // A write the system refuses names the system's reason; the picture that
    // was there stays, and no temporary file is left.
    void systemReasonIsReported() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.TGA"));
        QVERIFY(writeFile(path, "old"));
        QString error;
        {
            // The picture needs 18 + 64 * 48 * 3 = 9234 bytes, far beyond the limit of 64, so the
            // write is refused with EFBIG. The block ends the guard's life before the results are
            // checked.
            FileSizeLimit full(64);
            QVERIFY(!writePicture(gradient(64, 48), path, "TGA", 60, &error));
        }
        QCOMPARE(error, QStringLiteral("Cannot write %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("PX_00001.TGA")});
    }

    // A picture written in bands as it is encoded: the file reads back
    // exactly and holds the bytes the in-memory encoder makes (bands end
    // mid-picture, an 8-bit palette follows the last), and a failure after
    // some bands were written leaves no part of it, with the system's reason.
    void bandsMakeTheSameFile_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("offTheGuiThread");
        QTest::newRow("PCX 24 bit, many bands") << "PCX" << noisyPicture(1503, 211) << false;
        QTest::newRow("PCX 8 bit, many bands")
            << "PCX" << noisyPicture(1501, 331).convertToFormat(QImage::Format_Indexed8) << false;
        QTest::newRow("PCX 4 bit") << "PCX" << indexedPicture(1157, 405, 16) << false;
        QTest::newRow("PCX, one line of one pixel") << "PCX" << noisyPicture(1, 1) << false;
        QTest::newRow("PNG 24 bit, bands") << "PNG" << noisyPicture(1503, 411) << false;
        QTest::newRow("PNG 24 bit, bands on several threads")
            << "PNG" << noisyPicture(1503, 611) << true;
        QTest::newRow("PNG 8 bit, bands on several threads")
            << "PNG" << noisyPicture(1501, 931).convertToFormat(QImage::Format_Indexed8) << true;
        QTest::newRow("PNG 4 bit") << "PNG" << indexedPicture(1157, 405, 16) << false;
        QTest::newRow("PNG 4 bit, bands on several threads")
            << "PNG" << indexedPicture(1157, 2405, 16) << true;
        QTest::newRow("PNG, one line of one pixel") << "PNG" << noisyPicture(1, 1) << false;
    }
    void bandsMakeTheSameFile() {
        QFETCH(QString, type);
        QFETCH(QImage, image);
        QFETCH(bool, offTheGuiThread);
        // Off the GUI thread the bands are compressed on several threads, as
        // on the device's worker; on it, one after the other.
        const auto onTheRightThread = [offTheGuiThread](const std::function<bool()> &work) {
            // QTEST_MAIN runs the tests on the main thread, so calling work directly is the
            // GUI-thread case.
            if (!offTheGuiThread)
                return work();
            bool result = false;
            // QThread::create hands ownership to the caller, hence the unique_ptr. The lambda
            // refers to locals of this function, so wait() must come before the return: it makes
            // sure result is written before it is read, and that the thread has finished before it
            // is destroyed.
            std::unique_ptr<QThread> worker(QThread::create([&] { result = work(); }));
            worker->start();
            worker->wait();
            return result;
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.") + type);
        QString error;
        QVERIFY2(onTheRightThread([&] { return writePicture(image, path, type, 60, &error); }),
                 qPrintable(error));
        QCOMPARE(readBack(path, imageFormatForType(type)).convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
        QByteArray inMemory;
        // Encoding runs on the same kind of thread as the writing did, so both results come about
        // under the same conditions before they are compared byte for byte.
        QVERIFY(
            onTheRightThread([&] { return encodePicture(image, type, 60, &inMemory, &error); }));
        QCOMPARE(readFile(path), inMemory);

        // The good picture from above is replaced by a short marker, so that a failed write which
        // touched the file cannot be mistaken for one that left it alone.
        QVERIFY(writeFile(path, "old"));
        {
            // Half the finished size is too small for every row, even the one-pixel pictures,
            // while the large pictures get well under way before the limit stops them.
            FileSizeLimit full(inMemory.size() / 2); // bands fit before it, and after
            QVERIFY(!onTheRightThread([&] { return writePicture(image, path, type, 60, &error); }));
        }
        if (inMemory.size() / 2 > 0)
            QCOMPARE(error, QStringLiteral("Cannot write %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("PX_00001.") + type});
    }

    void fullDiskIsNamed() {
        // On Linux this device opens normally and refuses each write with ENOSPC, which gives a
        // full disk without filling one. Where it cannot be opened the test is skipped, not
        // failed.
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("this system has no /dev/full");
        QString reason;
        QVERIFY(!writeWholly(full.handle(), QByteArray(4096, 'x'), &reason));
        QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }

    void writeFailureIsReported() {
        // A device that takes nothing: the encoders say so.
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        for (const QString type :
             {QStringLiteral("PCX"), QStringLiteral("TGA"), QStringLiteral("BMP")}) {
            QString error;
            // The expected warning must be announced before each call. It is used up by one match,
            // and Qt Test fails the test if it does not come, so this also proves that the encoder
            // really tried to write to the device.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ReadOnly device"));
            QVERIFY(!encodePicture(awkwardPicture(8, 2), type, 60, &readOnly, &error));
            QVERIFY2(!error.isEmpty(), qPrintable(type));
        }
    }

    void greyBecomesIndexedPcx() {
        QTemporaryDir dir;
        const QImage grey = gradient(64, 48).convertToFormat(QImage::Format_Grayscale8);
        QString error;
        QVERIFY2(writePicture(grey, dir.filePath("G.PCX"), "PCX", 60, &error), qPrintable(error));
        const QImage back(dir.filePath("G.PCX"));
        QCOMPARE(back.format(), QImage::Format_Indexed8);
        // For an indexed picture this is true only if entry i of the table is the grey (i, i, i),
        // so the table must be a plain ramp and not just a set of greys.
        QVERIFY(back.isGrayscale());
        QCOMPARE(back.convertToFormat(QImage::Format_Grayscale8), grey);
    }

    void sixteenBitPcxIsWritten() {
        // Qt's PCX plugin writes nothing for 16-bit input yet reports success.
        QTemporaryDir dir;
        const QImage image = gradient(64, 48).convertToFormat(QImage::Format_RGB16);
        QString error;
        QVERIFY2(writePicture(image, dir.filePath("S.PCX"), "PCX", 60, &error), qPrintable(error));
        // A file without a picture in it loads as a null image of size 0x0, so the size shows that
        // something was written, which the return value alone would not.
        QCOMPARE(QImage(dir.filePath("S.PCX")).size(), QSize(64, 48));
    }

    void directoryInTheWayFails() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("PX_00001.PCX"));
        // The directory has something in it, so it can neither be replaced by a rename nor removed
        // as an empty one.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PX_00001.PCX/inside")));
        QString error;
        QVERIFY(!writePicture(gradient(32, 24), path, "PCX", 60, &error));
        QVERIFY(error.contains(QStringLiteral("PX_00001.PCX")));
        // The section after the first colon and space is the reason: "Cannot write P: R" gives
        // "R", and a message without a reason gives an empty string.
        QVERIFY2(!error.section(QStringLiteral(": "), 1).isEmpty(), qPrintable(error)); // a reason
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("PX_00001.PCX")});
    }

    void failureKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("OLD.XYZ"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        QString error;
        // The type comes from the argument and not from the file name. Here it is an unknown one;
        // below, the same path is used with a known type and a null picture, so each call fails
        // for a reason of its own.
        QVERIFY(!writePicture(gradient(32, 24), path, "XYZ", 60, &error));
        QVERIFY(error.contains(QStringLiteral("XYZ")));
        QCOMPARE(QFileInfo(path).size(), qint64(3));
        QVERIFY(!writePicture(QImage(), path, "PCX", 60, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo(path).size(), qint64(3));
    }
};

// The main function made here creates the application object and runs the slots on the main
// thread. As the class is declared in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(PictureWriterTest)
#include "tst_picture_writer.moc"
