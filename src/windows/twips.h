#pragma once

#include <QtGlobal>

namespace pixlo {

// Twips, the unit of the main window's layout: 1440 make an inch, so 15 make
// a pixel only at 96 dots per inch.
constexpr int kTwipsPerInch = 1440;

constexpr int twipsToPixels(int value, qreal dotsPerInch) {
    return qRound(value * dotsPerInch / kTwipsPerInch);
}

// Pixels at the logical DPI of the screen, the one Qt turns the window
// font's points into pixels with, so that a layout in twips grows with the
// font. 96 DPI before the application has a screen.
int twips(int value);
// That DPI, rounded as Qt rounds it for fonts.
int screenDotsPerInch();

} // namespace pixlo
