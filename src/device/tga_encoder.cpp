#include "device/tga_encoder.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <vector>

namespace pixlo {

namespace {

constexpr int kHeaderSize = 18;
constexpr uchar kTopLeftOrigin = 0x20;

bool writeAll(QIODevice *device, const uchar *data, size_t size) {
    return device->write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

void putBgr(uchar *at, QRgb colour) {
    at[0] = uchar(qBlue(colour));
    at[1] = uchar(qGreen(colour));
    at[2] = uchar(qRed(colour));
}

// image is Format_Indexed8 (mapEntries > 0) or Format_RGB32 (mapEntries 0).
bool writeTgaOf(const QImage &image, int mapEntries, QIODevice *device) {
    const int w = image.width(), h = image.height();
    const bool mapped = mapEntries > 0;

    std::vector<uchar> head(size_t(kHeaderSize + mapEntries * 3), 0);
    head[1] = mapped ? 1 : 0;           // colour map present
    head[2] = mapped ? 1 : 2;           // uncompressed colour-mapped / true colour
    head[5] = uchar(mapEntries & 0xFF); // map starts at index 0
    head[6] = uchar(mapEntries >> 8);
    head[7] = mapped ? 24 : 0; // bits a map entry
    head[12] = uchar(w & 0xFF);
    head[13] = uchar(w >> 8);
    head[14] = uchar(h & 0xFF);
    head[15] = uchar(h >> 8);
    head[16] = mapped ? 8 : 24; // bits a pixel
    // No alpha, top-left origin. Readers that keep the default bottom-left
    // origin as a mere orientation tag (ImageMagick) would otherwise hand the
    // picture on upside down.
    head[17] = kTopLeftOrigin;
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < mapEntries && i < table.size(); ++i)
        putBgr(&head[size_t(kHeaderSize + i * 3)], table[i]);
    if (!writeAll(device, head.data(), head.size()))
        return false;

    std::vector<uchar> row(size_t(w) * (mapped ? 1 : 3));
    for (int y = 0; y < h; ++y) {
        if (mapped) {
            std::copy_n(image.constScanLine(y), w, row.data());
        } else {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                putBgr(&row[size_t(x) * 3], line[x]);
        }
        if (!writeAll(device, row.data(), row.size()))
            return false;
    }
    return true;
}

} // namespace

bool writeTga(const QImage &image, QIODevice *device) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return writeTgaOf(image.convertToFormat(QImage::Format_Indexed8), 16, device);
    case QImage::Format_Indexed8:
        if (image.colorCount() > 0)
            return writeTgaOf(image, image.colorCount() <= 16 ? 16 : 256, device);
        break; // no colours to map: true colour
    case QImage::Format_RGB32:
        return writeTgaOf(image, 0, device);
    default:
        break;
    }
    return writeTgaOf(image.convertToFormat(QImage::Format_RGB32), 0, device);
}

} // namespace pixlo
