#pragma once

#include <QImage>

namespace pixlo {

// Encodes image as a whole PNG file into *out (replacing what it held),
// through libpng at the fastest deflate
// level (a snap must not wait on the compression):
//  - Format_Indexed8 (or one bit a pixel) with at most 16 colours: a
//    palette of 4 bits a pixel;
//  - Format_Indexed8 with more: a palette of 8 bits a pixel;
//  - anything else: 8-bit RGB.
// False, with the reason in *error, when libpng fails.
bool encodePng(const QImage &image, QByteArray *out, QString *error);

} // namespace pixlo
