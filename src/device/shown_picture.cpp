/*
 * Resizes a picture to the area's exact size, or returns it unscaled when nothing needs doing.
 */
#include "device/shown_picture.h"

namespace pixlo {

QImage scaledForPictureArea(const QImage &picture, const QSize &area) {
    if (area.isEmpty() || picture.isNull() || picture.size() == area)
        return picture;
    return picture.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace pixlo
