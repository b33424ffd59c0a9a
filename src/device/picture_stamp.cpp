#include "device/picture_stamp.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <atomic>

namespace pixlo {

namespace {

// Fonts need a QGuiApplication and at least one installed font
// (fonts-dejavu-core on a bare Debian); without them the picture goes
// unstamped, told once.
bool fontsUsable() {
    static std::atomic<bool> told{false};
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    // Asked once: the fonts installed do not change while the program runs,
    // and listing them on every picture and live frame costs.
    if (gui) {
        static const bool installed = !QFontDatabase::families().isEmpty();
        if (installed)
            return true;
    }
    if (!told.exchange(true))
        qWarning("no font is installed: pictures are saved without the picture stamp");
    return false;
}

struct StampLayout {
    QRect box;
    QFont font;
    QString text;
    int padding = 0;
};

StampLayout layoutStamp(const QSize &picture, const StampSettings &stamp, const QDateTime &when) {
    StampLayout layout;
    if (!stamp.on || !when.isValid() || picture.isEmpty())
        return layout;
    layout.text = stampLine(stamp, when);
    if (layout.text.isEmpty() || !fontsUsable())
        return layout;

    const int percent = qBound(StampSettings::kSmallestPercent, stamp.heightPercent,
                               StampSettings::kLargestPercent);
    // Below 7 pixels no font is legible: tiny pictures get that at least,
    // as long as the band still fits.
    const int textHeight = qMin(qMax(7, qRound(picture.height() * percent / 100.0)),
                                qMax(1, picture.height() * 2 / 3));
    const int padding = qMax(1, textHeight / 5);
    layout.padding = padding;
    layout.font = QFont(QStringLiteral("DejaVu Sans"));
    layout.font.setStyleHint(QFont::SansSerif);
    layout.font.setPixelSize(textHeight);
    const QFontMetrics metrics(layout.font);

    const int width = qMin(picture.width(), metrics.horizontalAdvance(layout.text) + 2 * padding);
    const int height = qMin(picture.height(), textHeight + 2 * padding);
    // Off the edge by the padding where the picture has room for it.
    const int marginX = qBound(0, padding, (picture.width() - width) / 2);
    const int marginY = qBound(0, padding, (picture.height() - height) / 2);
    const bool left =
        stamp.corner == StampCorner::TopLeft || stamp.corner == StampCorner::BottomLeft;
    const bool top = stamp.corner == StampCorner::TopLeft || stamp.corner == StampCorner::TopRight;
    const int x = left ? marginX : picture.width() - marginX - width;
    const int y = top ? marginY : picture.height() - marginY - height;
    layout.box = QRect(x, y, width, height);
    return layout;
}

} // namespace

QString stampLine(const StampSettings &stamp, const QDateTime &when) {
    const QString title = stamp.title.simplified();
    const QString time = formatStampText(stamp.pattern, when).simplified();
    if (title.isEmpty() || time.isEmpty())
        return title + time;
    return title + QStringLiteral("  ") + time;
}

QRect stampBox(const QSize &picture, const StampSettings &stamp, const QDateTime &when) {
    return layoutStamp(picture, stamp, when).box;
}

QRect drawStamp(QImage &image, const StampSettings &stamp, const QDateTime &when) {
    const StampLayout layout = layoutStamp(image.size(), stamp, when);
    if (layout.box.isEmpty())
        return {};
    QPainter painter(&image);
    painter.setClipRect(layout.box); // text too long for a small picture is cut at the band
    painter.fillRect(layout.box, QColor(0, 0, 0, 176));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(layout.font);
    // From the left, so that a line cut short still shows its start.
    painter.drawText(layout.box.adjusted(layout.padding, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, layout.text);
    return layout.box;
}

} // namespace pixlo
