#include "device/png_encoder.h"

#include <QByteArray>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace pixlo {

namespace {

// What the callbacks share with the writer; libpng leaves by longjmp, so the
// writer keeps nothing with a destructor alive between setjmp and the end.
struct PngSink {
    QByteArray *out = nullptr;
    char reason[200] = {};
};

void appendToOutput(png_structp png, png_bytep data, png_size_t length) {
    auto *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    sink->out->append(reinterpret_cast<const char *>(data), int(length));
}

void flushNothing(png_structp) {}

void keepReason(png_structp png, png_const_charp message) {
    auto *sink = static_cast<PngSink *>(png_get_error_ptr(png));
    qstrncpy(sink->reason, message, sizeof sink->reason);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The rows and header, once the image is in a format written as it is.
bool writeRows(png_structp png, png_infop info, const QImage &image,
               const std::vector<png_color> &palette, const std::vector<png_bytep> &rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const bool indexed = !palette.empty();
    const int depth = indexed && palette.size() <= 16 ? 4 : 8;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), depth,
                 indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (indexed)
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Run-length matching at zlib's fastest level on Sub-filtered rows: on a
    // camera picture a fifth of libpng's default time and a smaller file;
    // without the filter, or with zlib's usual matching, it takes two to
    // three times as long.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    if (indexed) {
        png_set_packing(png); // one index a byte in, packed to 4 bits out
    } else {
        // Format_RGB32 in memory is B, G, R, X on this byte order.
        if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            png_set_bgr(png);
            png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
    }
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool encodePng(const QImage &source, QByteArray *out, QString *error) {
    const bool indexed = source.format() == QImage::Format_Indexed8 ||
                         source.format() == QImage::Format_Mono ||
                         source.format() == QImage::Format_MonoLSB;
    const QImage image =
        source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);

    std::vector<png_color> palette;
    if (indexed) {
        for (const QRgb colour : image.colorTable())
            palette.push_back(png_color{png_byte(qRed(colour)), png_byte(qGreen(colour)),
                                        png_byte(qBlue(colour))});
        if (palette.empty())
            palette.push_back(png_color{0, 0, 0});
    }
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(image.constScanLine(y));

    out->clear();
    // Camera pictures compress to about a third at this level.
    out->reserve(int(qMin<qint64>(image.sizeInBytes() / 2, 256 << 20)));
    PngSink sink;
    sink.out = out;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, keepReason, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &sink, appendToOutput, flushNothing);
        written = writeRows(png, info, image, palette, rows);
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);

    if (!written && error)
        *error = QStringLiteral("PNG: %1").arg(sink.reason[0] ? QString::fromLatin1(sink.reason)
                                                              : QStringLiteral("out of memory"));
    return written;
}

} // namespace pixlo
