#pragma once

#include <QImage>

namespace pixlo {

// Encodes image as a whole PNG file into *out (replacing what it held), at
// the fastest deflate level and with the rows deflated in bands on several
// threads off the GUI thread (a snap must not wait on the compression):
//  - Format_Indexed8 (or one bit a pixel) with at most 16 colours: a
//    palette of 4 bits a pixel;
//  - Format_Indexed8 with more: a palette of 8 bits a pixel;
//  - anything else: 8-bit RGB.
// False, with the reason in *error, when the compression fails.
bool encodePng(const QImage &image, QByteArray *out, QString *error);

} // namespace pixlo
