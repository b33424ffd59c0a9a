#include "device/bmp_encoder.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <vector>

namespace pixlo {

namespace {

constexpr int kFileHeaderSize = 14, kInfoHeaderSize = 40;
constexpr int kDotsPerMetre = 2835; // 72 dots per inch

void put16(uchar *at, quint32 value) {
    at[0] = uchar(value);
    at[1] = uchar(value >> 8);
}

void put32(uchar *at, quint32 value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

bool writeAll(QIODevice *device, const uchar *data, size_t size) {
    return device->write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

bool writeBmpOf(const QImage &image, int bits, QIODevice *device) {
    const int w = image.width(), h = image.height();
    const int colours = bits == 24 ? 0 : (bits == 4 ? 16 : qMin(256, image.colorCount()));
    const quint32 rowBytes = quint32((w * bits + 31) / 32 * 4);
    const quint32 pixelOffset = quint32(kFileHeaderSize + kInfoHeaderSize + colours * 4);

    std::vector<uchar> head(pixelOffset, 0);
    head[0] = 'B';
    head[1] = 'M';
    put32(&head[2], pixelOffset + rowBytes * quint32(h));
    put32(&head[10], pixelOffset);
    uchar *info = &head[kFileHeaderSize];
    put32(info, kInfoHeaderSize);
    put32(info + 4, quint32(w));
    put32(info + 8, quint32(h)); // positive: bottom-up
    put16(info + 12, 1);         // planes
    put16(info + 14, quint32(bits));
    put32(info + 20, rowBytes * quint32(h));
    put32(info + 24, kDotsPerMetre);
    put32(info + 28, kDotsPerMetre);
    put32(info + 32, quint32(colours));
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < colours && i < table.size(); ++i) {
        uchar *entry = &head[size_t(kFileHeaderSize + kInfoHeaderSize + 4 * i)];
        entry[0] = uchar(qBlue(table[i]));
        entry[1] = uchar(qGreen(table[i]));
        entry[2] = uchar(qRed(table[i]));
    }
    if (!writeAll(device, head.data(), head.size()))
        return false;

    std::vector<uchar> row(rowBytes, 0);
    for (int y = h - 1; y >= 0; --y) {
        const uchar *line = image.constScanLine(y);
        if (bits == 24) {
            const auto *pixels = reinterpret_cast<const QRgb *>(line);
            uchar *out = row.data();
            for (int x = 0; x < w; ++x, out += 3) {
                out[0] = uchar(qBlue(pixels[x]));
                out[1] = uchar(qGreen(pixels[x]));
                out[2] = uchar(qRed(pixels[x]));
            }
        } else if (bits == 8) {
            std::copy_n(line, w, row.data());
        } else {
            std::fill(row.begin(), row.end(), uchar(0));
            for (int x = 0; x < w; ++x) // the leftmost pixel in the high half
                row[size_t(x / 2)] |= uchar((line[x] & 0x0F) << (x % 2 ? 0 : 4));
        }
        if (!writeAll(device, row.data(), row.size()))
            return false;
    }
    return true;
}

} // namespace

bool writeBmp(const QImage &image, QIODevice *device) {
    if (image.isNull())
        return false;
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return writeBmpOf(image, image.colorCount() <= 16 ? 4 : 8, device);
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return writeBmpOf(image.convertToFormat(QImage::Format_Indexed8), 4, device);
    case QImage::Format_RGB32:
        return writeBmpOf(image, 24, device);
    default:
        return writeBmpOf(image.convertToFormat(QImage::Format_RGB32), 24, device);
    }
}

} // namespace pixlo
