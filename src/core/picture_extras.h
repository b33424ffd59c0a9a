#pragma once

#include "device/picture_stamp.h"

#include <QString>

namespace pixlo {

class ExtraOptions;

// The picture options kept in pixlo-options.ini (pixlo.ini's snap size line
// keeps the last of the five sizes):
//   [Output]
//   SourceSize=false        (true: "Source Size", the frame as the source gives it)
//   [Stamp]
//   On=false
//   Pattern=%Y-%m-%d %H:%M:%S
//   Title=
//   Corner=bottom-right     (top-left, top-right, bottom-left or bottom-right)
//   HeightPercent=4         (2 to 20: the text's height in % of the picture's)
// A value that cannot be read gives its default.
struct PictureExtras {
    static bool readSourceSize(const ExtraOptions &options, QString *problem = nullptr);
    static bool writeSourceSize(ExtraOptions &options, bool on, QString *error = nullptr);

    static StampSettings readStamp(const ExtraOptions &options, QString *problem = nullptr);
    static bool writeStamp(ExtraOptions &options, const StampSettings &stamp,
                           QString *error = nullptr);
};

} // namespace pixlo
