#pragma once

#include <QImage>

class QIODevice;

namespace pixlo {

// Writes image as an uncompressed 24-bit Targa (true colour, image type 2) to
// device, rows from the bottom up (the format's own origin, which every
// reader knows). Any format is first brought to RGB; alpha is dropped. False
// when the device refuses the data.
bool writeTga(const QImage &image, QIODevice *device);

} // namespace pixlo
