#pragma once

#include <QImage>
#include <QSize>

namespace pixlo {

// A picture made ready for the picture area, off the GUI thread: scaled
// smoothly to the area's size in device pixels, ignoring the aspect ratio,
// exactly as the area would scale it while painting, so that the area only
// draws it. An empty size, or a picture already that size, keeps the picture.
// Safe on any thread.
QImage scaledForPictureArea(const QImage &picture, const QSize &area);

} // namespace pixlo
