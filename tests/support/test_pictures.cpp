/*
 * Makes repeatable test pictures by arithmetic alone and reads saved pictures back through
 * QImageReader. Both readers end in one helper that reports errors; they differ in whether the
 * type comes from the caller or suffix, or from the content.
 */
#include "test_pictures.h"

#include <QFileInfo>
#include <QIODevice>
#include <QImageReader>
#include <QVector>

namespace pixlo::test {

QImage noisyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The shift leaves 0 to 65535, so the int is never negative and the remainders below stay
        // in range.
        return int(seed >> 16);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The base runs from 0 to 199. Red can fall to -20 and is clamped; green can reach 199
            // + 59 = 258 and wraps to 2.
            const int base = (x * 3 + y * 2) % 200;
            image.setPixel(x, y,
                           qRgb(qBound(0, base + next() % 41 - 20, 255), (base + next() % 60) % 256,
                                next() % 9 == 0 ? 0xC3 : next() % 256));
        }
    return image;
}

QImage indexedPicture(int width, int height, int colours) {
    QImage image(width, height, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table << qRgb(i * 7 % 256, 255 - i, i * 13 % 256);
    image.setColorTable(table);
    // With 16 colours, row 1 starts 1, 6, 11, while row 0 holds index 0 up to x = 69, then 1. Zero
    // colours would divide by zero.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint(y % 2 ? (x * 37 + y) % colours : x / 70 % colours));
    return image;
}

namespace {

QImage readWith(QImageReader &reader, QString *error) {
    const QImage image = reader.read();
    // Success leaves the error text untouched, so judge by the image.
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

} // namespace

QImage readBack(const QString &path, const QByteArray &format, QString *error) {
    QByteArray chosen = format.isEmpty() ? QFileInfo(path).suffix().toLower().toLatin1() : format;
    if (chosen == "tga")
        chosen = "targa";
    QImageReader reader(path, chosen);
    return readWith(reader, error);
}

QImage readBack(QIODevice *device, QByteArray *format, QString *error) {
    // Detection and a failed read can move the device, so the second attempt must return here,
    // which need not be position 0.
    const qint64 start = device->pos();
    QImageReader detect(device);
    *format = detect.format(); // from the content, before reading
    if (*format != "tga") {
        const QImage image = readWith(detect, error);
        if (!image.isNull())
            return image;
    }
    // Targa has no signature: Qt's plug-ins take it for another type (an
    // icon) or for their own Targa, and read nothing.
    device->seek(start);
    QImageReader reader(device, "targa");
    const QImage image = readWith(reader, error);
    *format = image.isNull() ? QByteArray() : QByteArray("tga");
    return image;
}

} // namespace pixlo::test
