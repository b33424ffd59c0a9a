#include "device/jpeg_encoder.h"

#include <QCoreApplication>
#include <QImageIOPlugin>
#include <QImageWriter>
#include <QPluginLoader>

#include <memory>

namespace pixlo {

namespace {

bool fail(QString *error, const QString &reason) {
    if (error)
        *error = reason;
    return false;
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

bool writeJpeg(const QImage &image, int quality, QIODevice *device, QString *error) {
    const int boundedQuality = qBound(0, quality, 100);
    const qint64 start = device->pos();
    if (std::unique_ptr<QImageIOHandler> handler = jpegHandler(device)) {
        handler->setOption(QImageIOHandler::Quality, boundedQuality);
        if (!handler->write(image) || device->pos() == start)
            return fail(error, QStringLiteral("the JPG picture could not be written"));
        return true;
    }
    // Without the plugin where it is expected, Qt finds a writer its own way.
    QImageWriter writer(device, "jpeg");
    if (!writer.canWrite())
        return fail(error,
                    QStringLiteral("no writer for JPG pictures (%1)").arg(writer.errorString()));
    writer.setQuality(boundedQuality);
    if (!writer.write(image))
        return fail(error, writer.errorString());
    if (device->pos() == start)
        return fail(error, QStringLiteral("the JPG writer produced no data"));
    return true;
}

} // namespace pixlo
