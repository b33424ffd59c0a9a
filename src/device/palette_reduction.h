#pragma once

#include <QImage>

// The colour depth step of processFrame (frame_processing.h). Both take a
// Format_RGB32 image; grey says it holds only grey pixels (black and white)
// and must stay so.
namespace pixlo::detail {

// Each channel rounded to the nearest 5-6-5 level (grey: to the nearest of 32
// levels), as Format_RGB32; converting the colour result to Format_RGB16 loses
// nothing.
QImage reduceTo16Bit(const QImage &image, bool grey);

// Format_Indexed8 with at most `colours` (256 or 16) table entries: adaptive
// (libimagequant; optimal grey levels in black and white) when optimise is
// set, else a fixed palette with Floyd-Steinberg dithering.
QImage reduceToPalette(const QImage &image, int colours, bool optimise, bool grey);

} // namespace pixlo::detail
