/*
 * Turns grabbed frames into live view pictures, or into a finished picture that is encoded and
 * staged ahead of its save. Each of these paths draws the time of day first, when it is valid, and
 * then calls processFrame, so the clock is processed along with the image. The live paths pass a
 * copy of the settings with only the size fields changed, while the finished picture uses the
 * caller's settings as they are.
 */
#include "device/picture_job.h"

#include "device/capture_device.h"
#include "device/file_replacement.h"
#include "device/frame_processing.h"
#include "device/live_frame_scaler.h"
#include "device/picture_writer.h"
#include "text/clock.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace pixlo {

void drawTimeOfDay(QImage &frame, const QTime &time) {
    // Fonts need a QGuiApplication; with one, text may be drawn on an image
    // in any thread.
    if (frame.isNull() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QString text = timeOfDayText(time);
    // Everything scales from the band height: a frame 480 high gives a band of 40, a margin of 13
    // and 30-pixel text, with the band's top at 427.
    const int height = qMax(12, frame.height() / 12);
    const int margin = height / 3;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(height * 3 / 4);
    const QFontMetrics metrics(font);
    const QRect box(margin, frame.height() - margin - height,
                    metrics.horizontalAdvance(text) + 2 * margin, height);
    QPainter painter(&frame); // a frame over GStreamer's memory is copied here
    painter.fillRect(box, Qt::black);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, text);
}

QImage liveViewPicture(const QImage &source, const QTime &stampTime, const DeviceProperties &p,
                       const QDateTime &snapTime) {
    // Shares the pixels until something is drawn; the painter then detaches this copy, so the
    // caller's frame stays unstamped.
    QImage frame = source;
    if (stampTime.isValid())
        drawTimeOfDay(frame, stampTime);
    DeviceProperties shown = p;
    shown.snapWidth = qMin(p.snapWidth, 320);
    shown.snapHeight = qMin(p.snapHeight, 240);
    if (p.keepSourceSize) {
        shown.keepSourceSize = false;
        // A frame within 320 x 240 keeps its size; a larger one shrinks in proportion, so 640 x
        // 360 becomes 320 x 180.
        const QSize fitted = frame.size().boundedTo(QSize(320, 240)) == frame.size()
                                 ? frame.size()
                                 : frame.size().scaled(320, 240, Qt::KeepAspectRatio);
        // Integer scaling can bring a very thin frame's side to 0: 4000 x 1 would give 320 x 0.
        shown.snapWidth = qMax(1, fitted.width());
        shown.snapHeight = qMax(1, fitted.height());
    }
    return processFrame(frame, shown, snapTime);
}

QImage liveViewPictureForArea(const QImage &source, const QTime &stampTime,
                              const DeviceProperties &p, const QDateTime &snapTime,
                              const QSize &area, LiveFrameScaler &scaler) {
    QImage frame = source;
    if (stampTime.isValid())
        drawTimeOfDay(frame, stampTime);
    // Scaled after the clock is drawn, so the clock keeps its proportion to the frame.
    frame = scaler.scaled(frame, area);
    if (frame.isNull())
        return frame;
    DeviceProperties shown = p;
    shown.keepSourceSize = false;
    shown.snapWidth = area.width();
    shown.snapHeight = area.height();
    return processFrame(frame, shown, snapTime);
}

FinishedPicture finishPicture(const QList<QImage> &frames, const QTime &stampTime,
                              const DeviceProperties &p, const SaveRequest &ahead,
                              const QDateTime &snapTime) {
    FinishedPicture finished;
    if (frames.isEmpty())
        return finished;
    QImage frame = frames.size() > 1 ? averageFrames(frames) : frames.last();
    if (stampTime.isValid())
        drawTimeOfDay(frame, stampTime);
    finished.picture = processFrame(frame, p, snapTime);
    if (finished.picture.isNull())
        return finished;

    std::unique_ptr<FileReplacement> staged;
    // True even when only the staging failed, which leaves staged null. On failure the bytes stay
    // empty but the picture is still returned.
    if (encodePictureAhead(finished.picture, ahead.type, ahead.jpegQuality, ahead.fileName,
                           &finished.encoded, &staged, nullptr))
        finished.staged = std::move(staged);
    finished.encodedType = ahead.type;
    finished.encodedQuality = ahead.jpegQuality;
    return finished;
}

} // namespace pixlo
