#pragma once

#include <QImage>

namespace pixlo::test {

// A noisy photo-like RGB picture, the same for the same size: long stretches
// of bytes that stand for themselves in a PCX line, with bytes of 0xC0 and
// above and short runs anywhere in them, and little for a compressor to find.
QImage noisyPicture(int width, int height);

// An 8-bit indexed picture of `colours` colours: even rows in runs of 70
// pixels, odd rows changing at every pixel.
QImage indexedPicture(int width, int height, int colours);

} // namespace pixlo::test
