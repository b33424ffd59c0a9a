#include "device/picture_size_limits.h"

#include <QImage>

namespace pixlo {

namespace {

// The picture is written with 4-bit planes (PCX) or pixels (BMP).
bool fourBit(const QImage &image) {
    return image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
           (image.format() == QImage::Format_Indexed8 && image.colorCount() <= 16);
}

bool indexed(const QImage &image) {
    return image.depth() <= 8;
}

QString tooLarge(const char *type, qint64 width, qint64 height, const QImage &image) {
    return QStringLiteral("a %1 picture can be at most %2 x %3 pixels; this one is %4 x %5")
        .arg(QLatin1String(type))
        .arg(width)
        .arg(height)
        .arg(image.width())
        .arg(image.height());
}

} // namespace

QString pictureSizeProblem(const QImage &image, PictureType type) {
    const qint64 w = image.width(), h = image.height();
    switch (type) {
    case PictureType::Pcx: {
        // XMax and YMax are the last coordinates; a plane's line is padded
        // to an even number of bytes, and that number is 16-bit too.
        const qint64 widest = fourBit(image) ? 0xFFFF : 0xFFFE;
        if (w > widest || h > 0xFFFF)
            return tooLarge("PCX", widest, 0xFFFF, image);
        return {};
    }
    case PictureType::Tga:
        if (w > 0xFFFF || h > 0xFFFF)
            return tooLarge("Targa", 0xFFFF, 0xFFFF, image);
        return {};
    case PictureType::Jpg:
        if (w > 65500 || h > 65500) // libjpeg's JPEG_MAX_DIMENSION
            return tooLarge("JPG", 65500, 65500, image);
        return {};
    case PictureType::Bmp: {
        const int bits = indexed(image) ? (fourBit(image) ? 4 : 8) : 24;
        const qint64 rowBytes = (w * bits + 31) / 32 * 4;
        if (rowBytes * h + 54 + 256 * 4 > 0x7FFFFFFF)
            return QStringLiteral("a BMP file holds at most 2 GB; this %1 x %2 picture would "
                                  "take more")
                .arg(w)
                .arg(h);
        return {};
    }
    case PictureType::Png:
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return tooLarge("PNG", 0x7FFFFFFF, 0x7FFFFFFF, image);
        return {};
    }
    return {};
}

} // namespace pixlo
