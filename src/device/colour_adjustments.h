#pragma once

#include <QImage>

// The adjustment steps of processFrame (frame_processing.h). Each works in
// place on a Format_RGB32 image, takes values already clamped to -50..50, and
// leaves the image untouched (not even detached) when its values are all 0.
namespace pixlo::detail {

void applySharpness(QImage &image, int sharpness);
void applyToneCurves(QImage &image, int brightness, int contrast, int pictureLevel, int red,
                     int green, int blue);
void applyColourMatrix(QImage &image, int colour, int hue);
void makeGrey(QImage &image);

} // namespace pixlo::detail
