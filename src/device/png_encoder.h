#pragma once

#include <QImage>

class QIODevice;

namespace pixlo {

// Writes image as a PNG to device, through libpng at the fastest deflate
// level (a snap must not wait on the compression):
//  - Format_Indexed8 (or one bit a pixel) with at most 16 colours: a
//    palette of 4 bits a pixel;
//  - Format_Indexed8 with more: a palette of 8 bits a pixel;
//  - anything else: 8-bit RGB.
// False, with the reason in *error, when libpng or the device fails.
bool writePng(const QImage &image, QIODevice *device, QString *error);

} // namespace pixlo
