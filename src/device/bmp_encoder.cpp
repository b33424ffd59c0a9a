/*
 * Builds a BMP file in memory from an image. encodeBmp picks 4, 8 or 24 bits a pixel from the
 * image's format and converts the formats the row loop does not read; encodeBmpOf then works out
 * the sizes, fills the headers and colour table in a small fixed array, and puts them and the rows
 * into the output. The bit depth handed over must match the pixel layout: 24 reads a line as QRgb
 * values, 8 and 4 read it as one index byte a pixel.
 */
#include "device/bmp_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// The whole file is laid out in one buffer of its final size: the rows are
// converted straight into place, with no copy and no growing on the way.
bool encodeBmpOf(const QImage &image, int bits, QByteArray *out) {
    const int w = image.width(), h = image.height();
    // A 4-bit file declares 16 colours even when the image has fewer; the entries left over stay
    // zero from head's initialisation.
    const int colours = bits == 24 ? 0 : (bits == 4 ? 16 : qMin(256, image.colorCount()));
    // Rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    const qint64 rowBytes = (qint64(w) * bits + 31) / 32 * 4;
    const qint64 pixelOffset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
    const qint64 fileSize = pixelOffset + rowBytes * h;
    if (fileSize > 0x7FFFFFFF)
        return false; // neither QByteArray nor the header's 32-bit size holds it

    std::array<uchar, kFileHeaderSize + kInfoHeaderSize + 256 * 4> head{};
    uchar *file = head.data();
    file[0] = 'B';
    file[1] = 'M';
    put32(&file[2], quint32(fileSize));
    put32(&file[10], quint32(pixelOffset));
    uchar *info = &file[kFileHeaderSize];
    put32(info, kInfoHeaderSize);
    put32(info + 4, quint32(w));
    put32(info + 8, quint32(h)); // positive: bottom-up
    put16(info + 12, 1);         // planes
    put16(info + 14, quint32(bits));
    put32(info + 20, quint32(rowBytes * h));
    put32(info + 24, kDotsPerMetre);
    put32(info + 28, kDotsPerMetre);
    put32(info + 32, quint32(colours));
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < colours && i < table.size(); ++i) {
        uchar *entry = &file[kFileHeaderSize + kInfoHeaderSize + 4 * i];
        entry[0] = uchar(qBlue(table[i]));
        entry[1] = uchar(qGreen(table[i]));
        entry[2] = uchar(qRed(table[i]));
    }

    out->resize(int(fileSize));
    if (out->size() != fileSize)
        return false; // out of memory
    // Only the part of head in use: 54 + 16 * 4 = 118 bytes at 4 bits a pixel, 54 at 24.
    std::memcpy(out->data(), head.data(), size_t(pixelOffset));
    auto *row = reinterpret_cast<uchar *>(out->data()) + pixelOffset;
    for (int y = h - 1; y >= 0; --y, row += rowBytes) {
        const uchar *line = image.constScanLine(y);
        // Padding is at most 3 bytes, so it lies within the last 4; they are cleared before the
        // pixels, which then overwrite those they need.
        std::memset(row + rowBytes - 4, 0, 4); // the padding
        if (bits == 24) {
            const auto *pixels = reinterpret_cast<const QRgb *>(line);
            uchar *to = row;
            for (int x = 0; x < w; ++x, to += 3) {
                to[0] = uchar(qBlue(pixels[x]));
                to[1] = uchar(qGreen(pixels[x]));
                to[2] = uchar(qRed(pixels[x]));
            }
        } else if (bits == 8) {
            std::copy_n(line, w, row);
        } else {
            // The halves are ORed in, so the row must start at zero: indices 3 and 5 make 0x30,
            // then 0x35.
            std::memset(row, 0, size_t(rowBytes));
            for (int x = 0; x < w; ++x) // the leftmost pixel in the high half
                row[x / 2] |= uchar((line[x] & 0x0F) << (x % 2 ? 0 : 4));
        }
    }
    return true;
}

} // namespace

bool encodeBmp(const QImage &image, QByteArray *out) {
    if (image.isNull())
        return false;
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return encodeBmpOf(image, image.colorCount() <= 16 ? 4 : 8, out);
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return encodeBmpOf(image.convertToFormat(QImage::Format_Indexed8), 4, out);
    case QImage::Format_RGB32:
        return encodeBmpOf(image, 24, out);
    default:
        return encodeBmpOf(image.convertToFormat(QImage::Format_RGB32), 24, out);
    }
}

} // namespace pixlo
