#pragma once

#include "device/save_request.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

namespace pixlo {

struct DeviceProperties;
class LiveFrameScaler;
class FileReplacement;

// What becomes of one grab: the processed picture and, ahead of the save
// step, the same picture encoded as the type the save is set to, and already
// written to a temporary file beside the name the save was set to at the snap.
struct FinishedPicture {
    QImage picture;     // null when the frames could not be processed
    QByteArray encoded; // empty when encoding failed: the save tries again and says why
    PictureType encodedType = kDefaultPictureType;
    int encodedQuality = 0;
    // The encoded file waiting for its commit; null when it could not be
    // written ahead. Its file goes with the last copy unless committed.
    std::shared_ptr<FileReplacement> staged;
};

// The frames of one grab made into the picture: averaged when there are
// several ("Still Video"), stamped with stampTime when it is valid, processed
// for p, then encoded as ahead asks and staged beside its file name.
// No shared state: safe on any thread.
// snapTime is the picture stamp's date and time (see processFrame).
FinishedPicture finishPicture(const QList<QImage> &frames, const QTime &stampTime,
                              const DeviceProperties &p, const SaveRequest &ahead,
                              const QDateTime &snapTime = QDateTime());

// A frame of the live view: stamped and processed as the picture will be,
// at the smallest snap size (the picture area is smaller still; a source
// kept at its own size fits in it with its shape), without encoding. Safe on
// any thread.
QImage liveViewPicture(const QImage &frame, const QTime &stampTime, const DeviceProperties &p,
                       const QDateTime &snapTime = QDateTime());

// A frame of the live view made for a picture area of size area: the time of
// day drawn on the whole frame when stampTime is valid, the frame scaled by
// scaler straight to the area, then processed there as the picture will be
// (adjustments, colour depth, stamp), without encoding. Safe on any thread.
QImage liveViewPictureForArea(const QImage &frame, const QTime &stampTime,
                              const DeviceProperties &p, const QDateTime &snapTime,
                              const QSize &area, LiveFrameScaler &scaler);

// Draws the time of day onto a frame, as the built-in test source shows it.
void drawTimeOfDay(QImage &frame, const QTime &time);

} // namespace pixlo
