#pragma once

#include <QByteArray>
#include <QImage>

namespace pixlo {

// Encodes image as an uncompressed Windows BMP (BITMAPINFOHEADER) into *out,
// rows from the bottom up, each padded to a multiple of 4 bytes:
//  - Format_Indexed8 with at most 16 colours: 4 bits a pixel;
//  - Format_Indexed8 with more: 8 bits a pixel;
//  - Format_RGB32: 24 bits a pixel.
// Any other format is converted to one of these first (one bit a pixel
// becomes 4). *out holds the whole file; false when the image is null or
// the file would pass 2 GB.
bool encodeBmp(const QImage &image, QByteArray *out);

} // namespace pixlo
