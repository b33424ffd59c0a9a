// STUB, replaced on merge by the real frame processing (see frame_processing.h).
#include "device/frame_processing.h"

namespace pixlo {

QImage processFrame(const QImage &frame, const DeviceProperties &p) {
    if (frame.isNull() || p.snapWidth <= 0 || p.snapHeight <= 0)
        return frame;
    return frame.scaled(p.snapWidth, p.snapHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage averageFrames(const QList<QImage> &frames) {
    return frames.isEmpty() ? QImage() : frames.last();
}

} // namespace pixlo
