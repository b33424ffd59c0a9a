#pragma once

#include "core/settings_format.h"

namespace pixlo {

struct SettingsModels;

// Every stored value as it stands at this moment in the models, the naming
// and the device's picture adjustments and port.
StoredSettings collectSettings(const SettingsModels &models);

} // namespace pixlo
