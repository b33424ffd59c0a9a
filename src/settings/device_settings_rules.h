#pragma once

#include "core/output_options.h"
#include "device/capture_device.h"
#include "settings/settings_line_format.h"

#include <QString>

#include <optional>

namespace pixlo {

// The picture type a stored type text selects: the type it names exactly,
// else PCX, so a misspelt type ("jpg") still leaves a valid one in force.
PictureType storedPictureType(const QString &text);

// The device's properties after the stored values of every line up to the
// one numbered lastLine are applied to `before`, as the window's start-up
// applies them before it fills the models: the lines a file lacks (an older
// version, or reading stopped early) and a width that is none of the snap
// sizes leave the device's own values; an empty printer port line leaves the
// port. The lines' own rows do it (fillModels with the device alone), so
// that both programs take the same picture from the same file.
DeviceProperties devicePropertiesFromSettings(const StoredSettings &settings, int lastLine,
                                              DeviceProperties before);

} // namespace pixlo
