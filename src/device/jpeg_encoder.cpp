#include "device/jpeg_encoder.h"

#include <QSysInfo>

#include <turbojpeg.h>

#include <memory>

namespace pixlo {

namespace {

bool fail(QString *error, const QString &reason) {
    if (error)
        *error = reason;
    return false;
}

struct TurboJpegDeleter {
    void operator()(void *handle) const { tjDestroy(handle); }
};

// The form libjpeg-turbo reads without a conversion of its own: RGB32 as it
// lies in memory (blue, green, red, unused on a little-endian machine; the
// other way round on a big-endian one), grey as one byte a pixel. A picture
// of greys only stays a grey JPEG, as Qt's writer makes it.
QImage compressible(const QImage &image, bool *grey) {
    *grey = false;
    switch (image.format()) {
    case QImage::Format_Grayscale8:
        *grey = true;
        return image;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        if (image.allGray()) {
            *grey = true;
            return image.convertToFormat(QImage::Format_Grayscale8);
        }
        return image.convertToFormat(QImage::Format_RGB32);
    case QImage::Format_RGB32:
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

} // namespace

bool encodeJpeg(const QImage &image, int quality, QByteArray *out, QString *error) {
    if (image.isNull())
        return fail(error, QStringLiteral("there is no picture to write"));
    bool grey = false;
    const QImage source = compressible(image, &grey);
    const int format =
        grey ? TJPF_GRAY : (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB);
    // Qt's writer took the same sampling: colour at half resolution both ways.
    const int sampling = grey ? TJSAMP_GRAY : TJSAMP_420;

    std::unique_ptr<void, TurboJpegDeleter> handle(tjInitCompress());
    if (!handle)
        return fail(error, QStringLiteral("the JPG encoder could not be started"));
    // Compressed straight into a buffer of the largest size the picture can
    // take, with the accurate transform (libjpeg's default, and Qt's): the
    // fast one loses detail at high quality.
    const unsigned long bound = tjBufSize(source.width(), source.height(), sampling);
    if (bound == static_cast<unsigned long>(-1) || bound > 0x7FFFFFFF)
        return fail(error, QStringLiteral("the picture is too large for a JPG"));
    out->resize(int(bound));
    auto *data = reinterpret_cast<unsigned char *>(out->data());
    unsigned long size = bound;
    if (tjCompress2(handle.get(), source.constBits(), source.width(), int(source.bytesPerLine()),
                    source.height(), format, &data, &size, sampling, qBound(0, quality, 100),
                    TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0) {
        out->clear();
        return fail(error, QStringLiteral("the JPG picture could not be written (%1)")
                               .arg(QString::fromLocal8Bit(tjGetErrorStr2(handle.get()))));
    }
    out->resize(int(size));
    out->squeeze(); // the worst case's room was never touched: handed back
    return true;
}

} // namespace pixlo
