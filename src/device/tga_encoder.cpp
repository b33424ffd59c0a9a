#include "device/tga_encoder.h"

#include <QIODevice>

#include <array>
#include <vector>

namespace pixlo {

bool writeTga(const QImage &source, QIODevice *device) {
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF)
        return false;
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();

    std::array<uchar, 18> header{};
    header[2] = 2; // uncompressed true colour
    header[12] = uchar(w & 0xFF);
    header[13] = uchar(w >> 8);
    header[14] = uchar(h & 0xFF);
    header[15] = uchar(h >> 8);
    header[16] = 24; // bits per pixel; descriptor 0: no alpha, bottom-left origin
    if (device->write(reinterpret_cast<const char *>(header.data()), 18) != 18)
        return false;

    std::vector<uchar> row(size_t(w) * 3);
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = row.data();
        for (int x = 0; x < w; ++x, out += 3) {
            out[0] = uchar(qBlue(line[x]));
            out[1] = uchar(qGreen(line[x]));
            out[2] = uchar(qRed(line[x]));
        }
        if (device->write(reinterpret_cast<const char *>(row.data()), qint64(row.size())) !=
            qint64(row.size()))
            return false;
    }
    return true;
}

} // namespace pixlo
