#include "windows/artwork.h"

#include "windows/twips.h"

#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library: registering them here pulls them
// into every program that uses the artwork. Registering again is harmless.
static void registerArtworkResources() {
    Q_INIT_RESOURCE(pixlo);
}

namespace pixlo {

QString artworkPath(Artwork which) {
    switch (which) {
    case Artwork::LampRed:
        return QStringLiteral(":/lamp-red.svg");
    case Artwork::LampYellow:
        return QStringLiteral(":/lamp-yellow.svg");
    case Artwork::LampGreen:
        return QStringLiteral(":/lamp-green.svg");
    case Artwork::BulbOff:
        return QStringLiteral(":/bulb-off.svg");
    case Artwork::BulbOn:
        return QStringLiteral(":/bulb-on.svg");
    case Artwork::BulbSnapped:
        return QStringLiteral(":/bulb-snapped.svg");
    case Artwork::Disk:
        return QStringLiteral(":/disk.svg");
    case Artwork::Warning:
        return QStringLiteral(":/warning.svg");
    case Artwork::WarningRetry:
        return QStringLiteral(":/warning-retry.svg");
    case Artwork::Armed:
        return QStringLiteral(":/armed.svg");
    case Artwork::Unarmed:
        return QStringLiteral(":/unarmed.svg");
    case Artwork::ProgramIcon:
        return QStringLiteral(":/pixlo.svg");
    case Artwork::NoPicture:
        return QStringLiteral(":/no-picture.svg");
    }
    return QString();
}

QPixmap renderArtwork(const QString &path, const QSize &size) {
    // Drawn by Qt SVG itself, linked in, not through an image plug-in that a
    // system may lack without anyone noticing.
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    QImage image(size.isValid() ? size : renderer.defaultSize(),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QPixmap();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap artwork(Artwork which) {
    registerArtworkResources();
    // Render the vector picture at the size it is shown at (480 twips, 32
    // pixels at 96 DPI), not scale a bitmap.
    return renderArtwork(artworkPath(which),
                         which == Artwork::NoPicture ? QSize() : QSize(twips(480), twips(480)));
}

QStringList unreadableArtwork() {
    registerArtworkResources();
    QStringList unreadable;
    for (int i = 0; i <= int(Artwork::NoPicture); ++i) {
        const QString path = artworkPath(Artwork(i));
        if (!QSvgRenderer(path).isValid())
            unreadable << path;
    }
    return unreadable;
}

} // namespace pixlo
