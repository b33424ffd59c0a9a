#pragma once

#include "device/capture_device.h"
#include "settings/settings_line_format.h"

#include <QString>

#include <array>
#include <optional>

namespace pixlo {

// One of the five snap sizes, in the order of the "Snap Size" menu.
struct SnapSize {
    int width;
    int height;
    const char *caption; // the SSIZE caption, "640 x 480"
};

constexpr std::array<SnapSize, 5> kSnapSizes{{{320, 240, "320 x 240"},
                                              {500, 375, "500 x 375"},
                                              {640, 480, "640 x 480"},
                                              {800, 600, "800 x 600"},
                                              {1500, 1125, "1500 x 1125"}}};

// The snap size of that width; none for any other width.
std::optional<SnapSize> snapSizeOfWidth(int width);

// The JPEG quality a user can choose, in the quality dialog and on the
// command line. A settings file may hold any other number; the device gets it
// as it stands.
constexpr int kLowestJpegQuality = 40;
constexpr int kHighestJpegQuality = 100;

// The picture type a stored type text selects: the type it names exactly,
// else PCX, so a misspelt type ("jpg") still leaves a valid one in force.
PictureType storedPictureType(const QString &text);

// The device's properties after the stored values of every line up to the
// one numbered lastLine are applied to `before`, as the window's start-up
// applies them: the lines a file lacks (an older version, or reading stopped
// early) and a width that is none of the snap sizes leave the device's own
// values; an empty printer port line leaves the port. The one mapping from
// pixlo.ini to the device, so that both programs take the same picture from
// the same file.
DeviceProperties devicePropertiesFromSettings(const StoredSettings &settings, int lastLine,
                                              DeviceProperties before);

} // namespace pixlo
