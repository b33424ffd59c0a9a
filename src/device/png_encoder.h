#pragma once

#include "device/byte_sink.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pixlo {

// Encodes image as a whole PNG file into *out (replacing what it held), with
// the rows deflated fast (colour rows as literals with codes fitted to them,
// palette rows at the fastest level that finds repeats) and in bands on
// several threads off the GUI thread (a snap must not wait on the
// compression):
//  - Format_Indexed8 (or one bit a pixel) with at most 16 colours: a
//    palette of 4 bits a pixel;
//  - Format_Indexed8 with more: a palette of 8 bits a pixel;
//  - anything else: 8-bit RGB.
// False, with the reason in *error, when the compression fails.
bool encodePng(const QImage &image, QByteArray *out, QString *error);

// The same file handed to sink a piece at a time: the head, then each band
// of rows as soon as it and every band before it are compressed (while the
// later ones still are), then the end. False when the compression fails or
// the sink refuses a piece.
bool writePng(const QImage &image, const ByteSink &sink);

} // namespace pixlo
