#pragma once

#include "device/byte_sink.h"

#include <QByteArray>
#include <QImage>

namespace pixlo {

// Encodes image as a run-length encoded PCX (ZSoft version 5) into *out (the
// whole file):
//  - Format_Indexed8 with at most 16 colours: 4 planes of 1 bit, the palette
//    in the header;
//  - Format_Indexed8 with more: 1 plane of 8 bits, the 256-entry palette after
//    the pixels;
//  - Format_RGB32: 24 bits as 3 planes (red, green, blue) of 8 bits.
// Any other format is converted to one of these first. Each plane line is
// padded to an even number of bytes, and no run crosses a plane line, as
// older readers require. False when the image is null or too large for the
// format or for memory.
bool encodePcx(const QImage &image, QByteArray *out);

// The same file handed to sink in bands of some 256 KB as the lines are
// coded, with no buffer of the whole file. False when the image cannot be
// written so or the sink refused a band.
bool writePcx(const QImage &image, const ByteSink &sink);

} // namespace pixlo
