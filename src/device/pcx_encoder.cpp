#include "device/pcx_encoder.h"

#include "device/pcx_runs.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixlo {

namespace {

constexpr int kHeaderSize = 128;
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

// Bytes a plane line holds: whole bytes for the pixels, padded to even.
int evenBytes(int bytes) {
    return (bytes + 1) & ~1;
}

// Coded lines go to the sink in bands of some 256 KB: few enough writes for
// the system calls not to count, small enough to stay in the processor's
// cache between coding and writing.
constexpr int kBandBytes = 256 * 1024;

// A PCX file of one picture, apart from its coded lines.
struct PcxLayout {
    std::array<uchar, kHeaderSize> header{};
    int planes = 0;
    int bytesPerLine = 0;
    int height = 0;
    // Puts line y's planes, bytesPerLine bytes each, one after the other.
    std::function<void(int y, uchar *planes)> fill;
    // What follows the lines: the 256-colour palette of an 8-bit picture.
    QByteArray tail;

    // The most a line takes coded (a byte >= 0xC0 alone takes two).
    qint64 worstLine() const { return 2 * qint64(planes) * bytesPerLine; }
};

// A buffer for one line's planes, with the room the run coder reads past them.
std::vector<uchar> lineBuffer(const PcxLayout &layout) {
    return std::vector<uchar>(size_t(layout.planes) * size_t(layout.bytesPerLine) + kPcxRunSlack);
}

// Codes line y, every plane, at out and returns the new end; out has room
// for worstLine() + kPcxRunSlack bytes.
uchar *codeLine(const PcxLayout &layout, int y, uchar *raw, uchar *out) {
    layout.fill(y, raw);
    for (int p = 0; p < layout.planes; ++p)
        out =
            encodePcxRuns(raw + size_t(p) * size_t(layout.bytesPerLine), layout.bytesPerLine, out);
    return out;
}

// Puts the red, green and blue of w pixels into their planes.
void splitColours(const QRgb *line, int w, uchar *r, uchar *g, uchar *b) {
    int x = 0;
#if defined(__SSE2__)
    // 16 pixels at a time: each colour shifted down, masked and packed to bytes.
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    for (; x + 16 <= w; x += 16) {
        __m128i pixels[4];
        for (int k = 0; k < 4; ++k)
            pixels[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + x + 4 * k));
        const auto plane = [&pixels, lowByte](int shift) {
            __m128i c[4];
            for (int k = 0; k < 4; ++k)
                c[k] = _mm_and_si128(_mm_srli_epi32(pixels[k], shift), lowByte);
            return _mm_packus_epi16(_mm_packs_epi32(c[0], c[1]), _mm_packs_epi32(c[2], c[3]));
        };
        _mm_storeu_si128(reinterpret_cast<__m128i *>(r + x), plane(16));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(g + x), plane(8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(b + x), plane(0));
    }
#endif
    for (; x < w; ++x) {
        r[x] = uchar(qRed(line[x]));
        g[x] = uchar(qGreen(line[x]));
        b[x] = uchar(qBlue(line[x]));
    }
}

// 24 bits: red, green and blue planes of 8 bits.
PcxLayout layout24(const QImage &image) {
    PcxLayout layout;
    const int w = image.width();
    layout.bytesPerLine = evenBytes(w);
    layout.planes = 3;
    layout.header = header(image, 8, 3, layout.bytesPerLine);
    const int bytesPerLine = layout.bytesPerLine;
    layout.fill = [&image, w, bytesPerLine](int y, uchar *planes) {
        splitColours(reinterpret_cast<const QRgb *>(image.constScanLine(y)), w, planes,
                     planes + bytesPerLine, planes + 2 * bytesPerLine);
    };
    return layout;
}

// 8 bits: one plane of indices, the 256-entry palette after the lines.
PcxLayout layout8(const QImage &image) {
    PcxLayout layout;
    const int w = image.width();
    layout.bytesPerLine = evenBytes(w);
    layout.planes = 1;
    layout.header = header(image, 8, 1, layout.bytesPerLine);
    layout.fill = [&image, w](int y, uchar *plane) {
        std::copy_n(image.constScanLine(y), w, plane);
    };
    layout.tail = QByteArray(1 + 256 * 3, 0);
    auto *palette = reinterpret_cast<uchar *>(layout.tail.data());
    palette[0] = kPaletteMark;
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < qMin(256, table.size()); ++i) {
        palette[size_t(1 + 3 * i)] = uchar(qRed(table[i]));
        palette[size_t(2 + 3 * i)] = uchar(qGreen(table[i]));
        palette[size_t(3 + 3 * i)] = uchar(qBlue(table[i]));
    }
    return layout;
}

// 16 colours: bit i of each index goes to plane i, the leftmost pixel in the
// highest bit of a byte; the palette is in the header.
PcxLayout layout4(const QImage &image) {
    PcxLayout layout;
    const int w = image.width();
    layout.bytesPerLine = evenBytes((w + 7) / 8);
    layout.planes = 4;
    layout.header = header(image, 1, 4, layout.bytesPerLine);
    const QVector<QRgb> table = image.colorTable();
    for (int i = 0; i < qMin(16, table.size()); ++i) {
        layout.header[size_t(16 + 3 * i)] = uchar(qRed(table[i]));
        layout.header[size_t(17 + 3 * i)] = uchar(qGreen(table[i]));
        layout.header[size_t(18 + 3 * i)] = uchar(qBlue(table[i]));
    }
    const int bytesPerLine = layout.bytesPerLine;
    layout.fill = [&image, w, bytesPerLine](int y, uchar *planes) {
        std::fill_n(planes, 4 * bytesPerLine, uchar(0));
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar bit = uchar(0x80 >> (x & 7));
            const uchar index = line[x];
            for (int p = 0; p < 4; ++p)
                if (index & (1 << p))
                    planes[p * bytesPerLine + (x >> 3)] |= bit;
        }
    };
    return layout;
}

// The layout of image as PCX, reading *source: image itself, or image
// converted to a format the layouts read. False when the header cannot hold
// its size.
bool layoutFor(const QImage &image, QImage *source, PcxLayout *layout) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return false; // the header holds 16-bit coordinates
    switch (image.format()) {
    case QImage::Format_Indexed8:
        *source = image;
        *layout = image.colorCount() <= 16 ? layout4(*source) : layout8(*source);
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        *source = image.convertToFormat(QImage::Format_Indexed8);
        *layout = layout4(*source);
        break;
    case QImage::Format_RGB32:
        *source = image;
        *layout = layout24(*source);
        break;
    default:
        *source = image.convertToFormat(QImage::Format_RGB32);
        *layout = layout24(*source);
        break;
    }
    layout->height = source->height();
    return true;
}

} // namespace

bool encodePcx(const QImage &image, QByteArray *out) {
    if (image.isNull())
        return false;
    // Room for the usual case, a photo's lines coded about as long as they
    // were, rather than the worst case's twice that: fresh memory costs a
    // page fault a page.
    const qint64 estimate =
        kHeaderSize + qint64(image.width()) * image.height() * (image.depth() > 8 ? 3 : 1) * 9 / 8 +
        1 + 256 * 3;
    out->clear();
    out->reserve(int(qMin<qint64>(estimate, 0x7FFFFFFF)));
    return writePcx(image, [out](const char *data, qint64 size) {
        if (out->size() + size > 0x7FFFFFFF)
            return false; // more than a QByteArray holds
        out->append(data, int(size));
        return true;
    });
}

bool writePcx(const QImage &image, const ByteSink &sink) {
    QImage source;
    PcxLayout layout;
    if (!layoutFor(image, &source, &layout))
        return false;
    // A band ends once it passes kBandBytes; the tail joins the last. The
    // buffer is kept for the next picture: fresh memory costs a page fault a
    // page, more than coding the band takes on some machines.
    thread_local std::vector<uchar> band;
    band.resize(size_t(kBandBytes + layout.worstLine() + layout.tail.size() + kPcxRunSlack));
    std::vector<uchar> raw = lineBuffer(layout);
    uchar *const start = band.data();
    uchar *end = std::copy(layout.header.begin(), layout.header.end(), start);
    for (int y = 0; y < layout.height; ++y) {
        end = codeLine(layout, y, raw.data(), end);
        if (end - start >= kBandBytes) {
            if (!sink(reinterpret_cast<const char *>(start), end - start))
                return false;
            end = start;
        }
    }
    end = std::copy(layout.tail.cbegin(), layout.tail.cend(), end);
    return sink(reinterpret_cast<const char *>(start), end - start);
}

} // namespace pixlo
