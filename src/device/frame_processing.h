#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>

namespace pixlo {

struct DeviceProperties;

// The software processing Snappy applies to every grabbed frame before it
// reports the picture ready. Pure functions: no state, safe on any thread.
//
// processFrame, in this order, each step skipped when its setting is neutral:
//  1. scale to snapWidth x snapHeight (smooth; kept when the size is not
//     positive or keepSourceSize is set);
//  2. sharpness: unsharp mask above 0, blur below 0 (5 x 5 binomial kernel);
//  3. tone curves, one lookup table per channel: brightness (offset),
//     contrast (around mid-grey), picture level (mid-tone gamma, see
//     colour_adjustments.cpp) and the red, green and blue gains;
//  4. colour (saturation) and hue (rotation by value * 3.6 degrees about the
//     grey axis), one 3 x 3 matrix; skipped in black and white;
//  5. black and white when colorMode is false (Rec. 601 luma);
//     then the picture stamp of stampTime, when it is on and stampTime is valid
//     (drawn in full colour, so that the depth reduction takes it too);
//  6. colour depth: 24 keeps the colours; 16 rounds each channel to its 5-6-5
//     level (32 grey levels in black and white); 8 and 4 give Format_Indexed8
//     with at most 256 / 16 table entries, from libimagequant when
//     optimizePalette is set, else from a fixed palette (6 x 7 x 6 levels, or
//     the Windows 16-colour palette; grey levels in black and white) with
//     Floyd-Steinberg dithering. Any other depth counts as 24.
// Every value is clamped to -50..50 first. With all values 0, depth 24, colour
// on and the snap size equal to the frame's, the frame comes back as it is.
// Otherwise the result is Format_RGB32 (depth 24 and 16) or Format_Indexed8.
QImage processFrame(const QImage &frame, const DeviceProperties &p,
                    const QDateTime &stampTime = QDateTime());

// "Still Video": the per-pixel mean (rounded) of consecutive frames, as
// Format_RGB32. Only the frames of the last frame's size count; a single one
// comes back unchanged. An empty list gives a null image.
QImage averageFrames(const QList<QImage> &frames);

} // namespace pixlo
