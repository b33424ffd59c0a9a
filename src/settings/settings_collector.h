#pragma once

#include "settings/settings_format.h"

namespace pixlo {

struct SettingsTargets;

// Every stored value as it stands at this moment in the window's controls,
// its variables and the device's properties (read from the device itself).
StoredSettings collectSettings(const SettingsTargets &targets);

} // namespace pixlo
