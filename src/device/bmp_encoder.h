#pragma once

#include <QImage>

class QIODevice;

namespace pixlo {

// Writes image as an uncompressed Windows BMP (BITMAPINFOHEADER) to device,
// rows from the bottom up, each padded to a multiple of 4 bytes:
//  - Format_Indexed8 with at most 16 colours: 4 bits a pixel;
//  - Format_Indexed8 with more: 8 bits a pixel;
//  - Format_RGB32: 24 bits a pixel.
// Any other format is converted to one of these first (one bit a pixel
// becomes 4). False when the device refuses the data.
bool writeBmp(const QImage &image, QIODevice *device);

} // namespace pixlo
