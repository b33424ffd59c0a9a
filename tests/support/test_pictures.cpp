#include "test_pictures.h"

#include <QVector>

namespace pixlo::test {

QImage noisyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int(seed >> 16);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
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
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint(y % 2 ? (x * 37 + y) % colours : x / 70 % colours));
    return image;
}

} // namespace pixlo::test
