#include "device/tga_encoder.h"

#include <algorithm>
#include <cstring>

namespace pixlo {

namespace {

constexpr int kHeaderSize = 18;
constexpr uchar kTopLeftOrigin = 0x20;

void putBgr(uchar *at, QRgb colour) {
    at[0] = uchar(qBlue(colour));
    at[1] = uchar(qGreen(colour));
    at[2] = uchar(qRed(colour));
}

// image is Format_Indexed8 (mapEntries > 0) or Format_RGB32 (mapEntries 0).
// The whole file is laid out in one buffer of its final size, the rows
// converted straight into place.
bool encodeTgaOf(const QImage &image, int mapEntries, QByteArray *out) {
    const int w = image.width(), h = image.height();
    const bool mapped = mapEntries > 0;
    const int headSize = kHeaderSize + mapEntries * 3;
    const int rowBytes = w * (mapped ? 1 : 3);
    if (headSize + qint64(rowBytes) * h > 0x7FFFFFFF)
        return false; // more than a QByteArray holds

    out->resize(headSize + rowBytes * h);
    auto *head = reinterpret_cast<uchar *>(out->data());
    std::memset(head, 0, size_t(headSize));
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
        putBgr(&head[kHeaderSize + i * 3], table[i]);

    uchar *row = head + headSize;
    for (int y = 0; y < h; ++y, row += rowBytes) {
        if (mapped) {
            std::copy_n(image.constScanLine(y), w, row);
        } else {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                putBgr(&row[x * 3], line[x]);
        }
    }
    return true;
}

} // namespace

bool encodeTga(const QImage &image, QByteArray *out) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false;
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return encodeTgaOf(image.convertToFormat(QImage::Format_Indexed8), 16, out);
    case QImage::Format_Indexed8:
        if (image.colorCount() > 0)
            return encodeTgaOf(image, image.colorCount() <= 16 ? 16 : 256, out);
        break; // no colours to map: true colour
    case QImage::Format_RGB32:
        return encodeTgaOf(image, 0, out);
    default:
        break;
    }
    return encodeTgaOf(image.convertToFormat(QImage::Format_RGB32), 0, out);
}

} // namespace pixlo
