#pragma once

#include <QByteArray>
#include <QImage>

namespace pixlo {

// Encodes image as an uncompressed Targa into *out (the whole file), rows from the top down
// (the header says so, and every reader follows it):
//  - Format_Indexed8 (and one bit a pixel): colour-mapped (image type 1), one
//    byte an index, a 24-bit colour map of 16 entries for up to 16 colours,
//    else of 256 (entries past the image's colours are black, so every index
//    has one);
//  - anything else: true colour (image type 2), 24 bits a pixel; alpha is
//    dropped.
// False when the image is null or too large for the format or for memory.
bool encodeTga(const QImage &image, QByteArray *out);

} // namespace pixlo
