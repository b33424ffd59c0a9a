#pragma once

#include "device/picture_type.h"

#include <QString>

namespace pixlo {

// What one save writes: where, as which type and, for the types that take
// it, at which JPEG quality. Given to the device with each snap (so that it
// can encode and write the picture ahead) and with each save.
struct SaveRequest {
    QString fileName; // empty: no name yet, nothing is written ahead
    PictureType type = kDefaultPictureType;
    int jpegQuality = 60; // 0..100; the options keep it within 40..100

    bool operator==(const SaveRequest &other) const {
        return fileName == other.fileName && type == other.type && jpegQuality == other.jpegQuality;
    }
    bool operator!=(const SaveRequest &other) const { return !(*this == other); }
};

} // namespace pixlo
