/*
 * Turns grabbed frames into finished pictures in two independent ways. One path clamps the
 * settings, hands an untouched frame straight back when they ask for nothing, and otherwise passes
 * one working image through scaling, in-place adjustments, the stamp and the depth reduction. The
 * other averages several frames row by row. Both bring their input to 32-bit pixels first, and
 * neither keeps anything between calls.
 */
#include "device/frame_processing.h"

#include "device/capture_device.h"
#include "device/colour_adjustments.h"
#include "device/palette_reduction.h"
#include "device/picture_stamp.h"

#include <QtGlobal>

#include <vector>

namespace pixlo {

namespace {

int adjustment(int value) {
    return qBound(-50, value, 50);
}

// An image already in this format is returned as a shared copy without converting. The averaging
// relies on the format, since it reads each scan line as an array of QRgb.
QImage toRgb32(const QImage &image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage processFrame(const QImage &frame, const DeviceProperties &p, const QDateTime &stampTime) {
    if (frame.isNull())
        return frame;

    const int brightness = adjustment(p.brightness), contrast = adjustment(p.contrast);
    const int level = adjustment(p.pictureLevel), sharpness = adjustment(p.sharpness);
    const int colour = adjustment(p.color), hue = adjustment(p.hue);
    const int red = adjustment(p.red), green = adjustment(p.green), blue = adjustment(p.blue);
    const int depth =
        (p.colorDepth == 16 || p.colorDepth == 8 || p.colorDepth == 4) ? p.colorDepth : 24;
    const bool grey = !p.colorMode;
    QSize size(p.snapWidth, p.snapHeight);
    // A size is empty as soon as one side is zero or negative, so 640 x 0 also falls back to the
    // frame's own size.
    if (size.isEmpty() || p.keepSourceSize)
        size = frame.size();
    const bool stamped = p.stamp.on && stampTime.isValid();

    const bool neutral = brightness == 0 && contrast == 0 && level == 0 && sharpness == 0 &&
                         colour == 0 && hue == 0 && red == 0 && green == 0 && blue == 0;
    if (neutral && !stamped && !grey && depth == 24 && size == frame.size())
        return frame;

    QImage image = toRgb32(frame);
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    detail::applySharpness(image, sharpness);
    detail::applyToneCurves(image, brightness, contrast, level, red, green, blue);
    if (grey)
        detail::makeGrey(image);
    else
        detail::applyColourMatrix(image, colour, hue);
    if (stamped)
        drawStamp(image, p.stamp, stampTime);

    switch (depth) {
    case 16:
        return detail::reduceTo16Bit(image, grey);
    case 8:
        return detail::reduceToPalette(image, 256, p.optimizePalette, grey);
    case 4:
        return detail::reduceToPalette(image, 16, p.optimizePalette, grey);
    default:
        return image;
    }
}

QImage averageFrames(const QList<QImage> &frames) {
    if (frames.isEmpty())
        return QImage();
    const QSize size = frames.last().size();
    QList<QImage> used;
    for (const QImage &frame : frames) {
        if (!frame.isNull() && frame.size() == size)
            used.append(toRgb32(frame));
    }
    // A null last frame has size 0 x 0 and matches no usable frame, so the list is empty here and
    // the null image goes back. With one match, that match is the last frame itself, returned in
    // its own format.
    if (used.size() <= 1)
        return frames.last();

    const int w = size.width(), h = size.height();
    const quint32 n = quint32(used.size());
    // Three sums per pixel for a single row, reused for every row and therefore cleared at the
    // start of each.
    std::vector<quint32> sums(size_t(w) * 3);
    QImage result(size, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (const QImage &frame : qAsConst(used)) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            quint32 *s = sums.data();
            for (int x = 0; x < w; ++x, s += 3) {
                s[0] += qRed(line[x]);
                s[1] += qGreen(line[x]);
                s[2] += qBlue(line[x]);
            }
        }
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const quint32 *s = sums.data();
        // Adding half of n before the division rounds to nearest: values 10, 11 and 11 sum to 32,
        // and (32 + 1) / 3 gives 11 where plain division would give 10.
        for (int x = 0; x < w; ++x, s += 3)
            out[x] =
                qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
    }
    return result;
}

} // namespace pixlo
