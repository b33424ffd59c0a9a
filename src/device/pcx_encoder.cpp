#include "device/pcx_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pixlo {

namespace {

constexpr int kHeaderSize = 128;
constexpr int kMaxRun = 63; // a count byte holds 0xC0 plus 1..63
constexpr uchar kPaletteMark = 0x0C;

void putWord(uchar *at, int value) {
    at[0] = uchar(value & 0xFF);
    at[1] = uchar((value >> 8) & 0xFF);
}

std::array<uchar, kHeaderSize> header(const QImage &image, int bitsPerPixel, int planes,
                                      int bytesPerLine) {
    std::array<uchar, kHeaderSize> h{};
    h[0] = 10; // ZSoft
    h[1] = 5;  // version 3.0 and later: 24 bits and a 256-colour palette allowed
    h[2] = 1;  // run-length encoded
    h[3] = uchar(bitsPerPixel);
    putWord(&h[8], image.width() - 1);   // XMax (XMin, YMin are 0)
    putWord(&h[10], image.height() - 1); // YMax
    putWord(&h[12], 72);                 // resolution, dots per inch
    putWord(&h[14], 72);
    h[65] = uchar(planes);
    putWord(&h[66], bytesPerLine);
    putWord(&h[68], 1); // colour palette
    return h;
}

// Appends one plane line in runs. A single byte below 0xC0 stands for itself;
// anything else takes a count byte. (Branch-free and eight-at-a-time forms
// of this loop measured slower on photos: one byte in ten or so starts a run
// or needs a count byte, at random, so no run of plain bytes lasts long.)
uchar *encodeRuns(const uchar *line, int count, uchar *out) {
    int i = 0;
    while (i < count) {
        const uchar value = line[i];
        int run = 1;
        while (run < kMaxRun && i + run < count && line[i + run] == value)
            ++run;
        if (run > 1 || value >= 0xC0)
            *out++ = uchar(0xC0 | run);
        *out++ = value;
        i += run;
    }
    return out;
}

// Bytes a plane line holds: whole bytes for the pixels, padded to even.
int evenBytes(int bytes) {
    return (bytes + 1) & ~1;
}

// Appends the lines that fillPlanes(y, planes) produces, each plane of
// bytesPerLine bytes, run-length encoded, straight into *out, which has room
// for the worst case.
template <typename FillPlanes>
void encodeLines(int height, int planes, int bytesPerLine, FillPlanes fillPlanes, QByteArray *out,
                 int *size) {
    std::vector<uchar> raw(size_t(planes) * size_t(bytesPerLine));
    auto *start = reinterpret_cast<uchar *>(out->data());
    uchar *end = start + *size;
    for (int y = 0; y < height; ++y) {
        fillPlanes(y, raw.data());
        for (int p = 0; p < planes; ++p)
            end = encodeRuns(raw.data() + size_t(p) * size_t(bytesPerLine), bytesPerLine, end);
    }
    *size = int(end - start);
}

// Sizes *out for the header, the worst case of the lines (a byte >= 0xC0
// alone takes two) and a 256-entry palette, and puts the header in; false
// when that passes what a QByteArray holds.
bool startFile(const std::array<uchar, kHeaderSize> &h, int height, int planes, int bytesPerLine,
               QByteArray *out, int *size) {
    const qint64 worst = kHeaderSize + 2 * qint64(height) * planes * bytesPerLine + 1 + 256 * 3;
    if (worst > 0x7FFFFFFF)
        return false;
    out->resize(int(worst));
    if (out->size() != worst)
        return false; // out of memory
    std::memcpy(out->data(), h.data(), kHeaderSize);
    *size = kHeaderSize;
    return true;
}

// Cuts *out to the size the file took; the worst case's room past it, never
// touched, is handed back.
void endFile(QByteArray *out, int size) {
    out->resize(size);
    out->squeeze();
}

bool encode24(const QImage &image, QByteArray *out) {
    const int w = image.width();
    const int bytesPerLine = evenBytes(w);
    int size = 0;
    if (!startFile(header(image, 8, 3, bytesPerLine), image.height(), 3, bytesPerLine, out, &size))
        return false;
    encodeLines(
        image.height(), 3, bytesPerLine,
        [&](int y, uchar *planes) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uchar *r = planes, *g = planes + bytesPerLine, *b = planes + 2 * bytesPerLine;
            for (int x = 0; x < w; ++x) {
                r[x] = uchar(qRed(line[x]));
                g[x] = uchar(qGreen(line[x]));
                b[x] = uchar(qBlue(line[x]));
            }
        },
        out, &size);
    endFile(out, size);
    return true;
}

bool encode8(const QImage &image, QByteArray *out) {
    const int w = image.width();
    const int bytesPerLine = evenBytes(w);
    int size = 0;
    if (!startFile(header(image, 8, 1, bytesPerLine), image.height(), 1, bytesPerLine, out, &size))
        return false;
    encodeLines(
        image.height(), 1, bytesPerLine,
        [&](int y, uchar *plane) { std::copy_n(image.constScanLine(y), w, plane); }, out, &size);
    auto *palette = reinterpret_cast<uchar *>(out->data()) + size;
    std::memset(palette, 0, 1 + 256 * 3);
    palette[0] = kPaletteMark;
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < qMin(256, table.size()); ++i) {
        palette[size_t(1 + 3 * i)] = uchar(qRed(table[i]));
        palette[size_t(2 + 3 * i)] = uchar(qGreen(table[i]));
        palette[size_t(3 + 3 * i)] = uchar(qBlue(table[i]));
    }
    endFile(out, size + 1 + 256 * 3);
    return true;
}

// 16 colours: bit i of each index goes to plane i, the leftmost pixel in the
// highest bit of a byte.
bool encode4(const QImage &image, QByteArray *out) {
    const int w = image.width();
    const int bytesPerLine = evenBytes((w + 7) / 8);
    std::array<uchar, kHeaderSize> h = header(image, 1, 4, bytesPerLine);
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < qMin(16, table.size()); ++i) {
        h[size_t(16 + 3 * i)] = uchar(qRed(table[i]));
        h[size_t(17 + 3 * i)] = uchar(qGreen(table[i]));
        h[size_t(18 + 3 * i)] = uchar(qBlue(table[i]));
    }
    int size = 0;
    if (!startFile(h, image.height(), 4, bytesPerLine, out, &size))
        return false;
    encodeLines(
        image.height(), 4, bytesPerLine,
        [&](int y, uchar *planes) {
            std::fill_n(planes, 4 * bytesPerLine, uchar(0));
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const uchar bit = uchar(0x80 >> (x & 7));
                const uchar index = line[x];
                for (int p = 0; p < 4; ++p)
                    if (index & (1 << p))
                        planes[p * bytesPerLine + (x >> 3)] |= bit;
            }
        },
        out, &size);
    endFile(out, size);
    return true;
}

} // namespace

bool encodePcx(const QImage &image, QByteArray *out) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false; // the header holds 16-bit coordinates
    switch (image.format()) {
    case QImage::Format_Indexed8:
        return image.colorCount() <= 16 ? encode4(image, out) : encode8(image, out);
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return encode4(image.convertToFormat(QImage::Format_Indexed8), out);
    case QImage::Format_RGB32:
        return encode24(image, out);
    default:
        return encode24(image.convertToFormat(QImage::Format_RGB32), out);
    }
}

} // namespace pixlo
