#pragma once

#include "text/stamp_text.h"

#include <QDateTime>
#include <QRect>
#include <QString>

class QImage;

namespace pixlo {

// The corner of the picture the stamp sits in.
enum class StampCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// The date, the time and a title drawn on every picture: off unless turned on.
struct StampSettings {
    static constexpr int kSmallestPercent = 2;
    static constexpr int kLargestPercent = 20;
    static constexpr int kDefaultPercent = 4;

    bool on = false;
    QString pattern = defaultStampPattern(); // see formatStampText
    QString title;                           // shown before the date and time; may be empty
    StampCorner corner = StampCorner::BottomRight;
    int heightPercent = kDefaultPercent; // the text's height, in % of the picture's

    bool operator==(const StampSettings &other) const {
        return on == other.on && pattern == other.pattern && title == other.title &&
               corner == other.corner && heightPercent == other.heightPercent;
    }
    bool operator!=(const StampSettings &other) const { return !(*this == other); }
};

// The line the stamp shows at `when`: the title, then the date and time.
QString stampLine(const StampSettings &stamp, const QDateTime &when);

// Where the stamp of `when` goes on a picture of that size: a band in the
// chosen corner, always inside the picture. Empty when the stamp is off,
// `when` is not valid, the line is empty or no font can draw it.
QRect stampBox(const QSize &picture, const StampSettings &stamp, const QDateTime &when);

// Draws the stamp onto image (Format_RGB32): light text on a dark band, so
// that it reads on any background. Nothing outside stampBox() changes. Returns
// the box, empty when nothing was drawn. Safe on any thread once a
// QGuiApplication exists; without a usable font it draws nothing and says so
// once in the log.
QRect drawStamp(QImage &image, const StampSettings &stamp, const QDateTime &when);

} // namespace pixlo
