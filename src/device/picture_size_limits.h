#pragma once

#include "device/picture_type.h"

#include <QString>

class QImage;

namespace pixlo {

// Why a picture of image's size cannot be written as type, or empty when it
// can: each format's header holds its sizes in fields of fixed width (PCX
// 16-bit coordinates and bytes per line, Targa 16-bit sizes, JPEG at most
// 65500 pixels a side, BMP a 32-bit file size), and a picture from a source
// kept at its own size can exceed them.
QString pictureSizeProblem(const QImage &image, PictureType type);

} // namespace pixlo
