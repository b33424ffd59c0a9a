#pragma once

// STUB for the device-capture branch: the real frame processing is owned by
// another developer and replaces these two files on merge. Only the
// signatures below are relied upon by Snappy.

#include "device/capture_device.h"

#include <QImage>
#include <QList>

namespace pixlo {

// Turns one raw frame into the picture: here only scaled to
// snapWidth x snapHeight.
QImage processFrame(const QImage &frame, const DeviceProperties &p);

// Combines consecutive frames into one ("Still Video"): here the last frame.
QImage averageFrames(const QList<QImage> &frames);

} // namespace pixlo
