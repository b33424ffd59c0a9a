#include "device/picture_writer.h"

#include "device/bmp_encoder.h"
#include "device/file_replacement.h"
#include "device/pcx_encoder.h"
#include "device/tga_encoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageIOPlugin>
#include <QImageWriter>
#include <QPluginLoader>

#include <memory>

namespace pixlo {

namespace {

bool fail(QString *error, const QString &path, const QString &reason) {
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QVector<QRgb> greyTable() {
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// Brings the image into a form the writer of `format` handles correctly: a
// grey picture stays grey (indexed through a grey palette in PCX, BMP and
// Targa), and formats the writers do not know become RGB.
QImage writableImage(const QImage &image, const QByteArray &format) {
    const bool indexedFormat = format == "pcx" || format == "bmp" || format == "tga";
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_RGB32:
        return image;
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Grayscale8:
        if (indexedFormat) {
            QImage indexed = image; // same bytes, read through a grey palette
            indexed.reinterpretAsFormat(QImage::Format_Indexed8);
            indexed.setColorTable(greyTable());
            return indexed;
        }
        return format == "jpeg" ? image : image.convertToFormat(QImage::Format_RGB32);
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

// Qt's JPEG writer from its plugin alone. QImageWriter first loads every image
// plugin installed (KImageFormats brings HEIF, AVIF, JPEG XL, OpenEXR, RAW ...
// with their libraries), some 40 ms at the first picture of a process. Null
// when the plugin is not where Qt keeps its plugins.
std::unique_ptr<QImageIOHandler> jpegHandler(QIODevice *device) {
    for (const QString &dir : QCoreApplication::libraryPaths()) {
        QPluginLoader loader(dir + QStringLiteral("/imageformats/libqjpeg.so"));
        auto *plugin = qobject_cast<QImageIOPlugin *>(loader.instance());
        if (plugin && (plugin->capabilities(device, "jpeg") & QImageIOPlugin::CanWrite)) {
            std::unique_ptr<QImageIOHandler> handler(plugin->create(device, "jpeg"));
            if (handler)
                return handler;
        }
    }
    return nullptr;
}

} // namespace

QByteArray imageFormatForType(const QString &type) {
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("PCX"))
        return "pcx";
    if (t == QLatin1String("TGA"))
        return "tga";
    if (t == QLatin1String("BMP"))
        return "bmp";
    if (t == QLatin1String("JPG"))
        return "jpeg";
    return {};
}

bool encodePicture(const QImage &image, const QString &type, int jpegQuality, QIODevice *device,
                   QString *error) {
    auto reason = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (image.isNull())
        return reason(QStringLiteral("there is no picture to write"));
    const QByteArray format = imageFormatForType(type);
    if (format.isEmpty())
        return reason(QStringLiteral("unknown picture type \"%1\"").arg(type));

    const QImage writable = writableImage(image, format);
    // PCX, Targa and BMP have writers of their own: the plugins write PCX and
    // Targa byte by byte (35 and 180 ms at 1500 x 1125), and QImageWriter
    // loads every image plugin installed before it writes anything.
    if (format == "pcx" || format == "tga" || format == "bmp") {
        const bool written = format == "pcx"   ? writePcx(writable, device)
                             : format == "tga" ? writeTga(writable, device)
                                               : writeBmp(writable, device);
        if (!written)
            return reason(
                device->errorString().isEmpty()
                    ? QStringLiteral("the %1 data could not be written").arg(type.toUpper())
                    : device->errorString());
        return true;
    }

    const qint64 start = device->pos();
    if (format == "jpeg") {
        if (std::unique_ptr<QImageIOHandler> handler = jpegHandler(device)) {
            handler->setOption(QImageIOHandler::Quality, qBound(0, jpegQuality, 100));
            if (!handler->write(writable) || device->pos() == start)
                return reason(QStringLiteral("the JPG picture could not be written"));
            return true;
        }
    }
    // Without the plugin where it is expected, Qt finds a writer its own way.
    QImageWriter writer(device, format);
    if (!writer.canWrite())
        return reason(QStringLiteral("no writer for %1 pictures (%2)")
                          .arg(type.toUpper(), writer.errorString()));
    if (format == "jpeg")
        writer.setQuality(qBound(0, jpegQuality, 100));
    if (!writer.write(writable))
        return reason(writer.errorString());
    if (device->pos() == start)
        return reason(QStringLiteral("the %1 writer produced no data").arg(type.toUpper()));
    return true;
}

bool writePicture(const QImage &image, const QString &path, const QString &type, int jpegQuality,
                  QString *error) {
    if (path.isEmpty())
        return fail(error, path, QStringLiteral("no file name is set"));
    // Checked before the file is opened, so that nothing is touched.
    if (image.isNull())
        return fail(error, path, QStringLiteral("there is no picture to write"));
    if (imageFormatForType(type).isEmpty())
        return fail(error, path, QStringLiteral("unknown picture type \"%1\"").arg(type));

    // The whole picture is encoded first, so that the file is written, synced
    // and renamed in one go and a failure carries the system's own reason.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    if (!encodePicture(image, type, jpegQuality, &buffer, &reason))
        return fail(error, path, reason);
    return writeEncodedPicture(encoded, path, error);
}

bool writeEncodedPicture(const QByteArray &encoded, const QString &path, QString *error) {
    if (path.isEmpty())
        return fail(error, path, QStringLiteral("no file name is set"));
    QString reason;
    if (!replaceFileWith(path, encoded, &reason))
        return fail(error, path, reason);
    return true;
}

} // namespace pixlo
