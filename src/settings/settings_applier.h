#pragma once

#include "core/settings_format.h"

namespace pixlo {

struct SettingsModels;

// Applies the read values of every line up to the one numbered lastLine, in
// file order, into the models and the naming and directory of the file-name
// dialog, so that their side effects follow. The naming (mode, name and
// counter) is applied as one step, once the counter's line is read.
void applySettings(const SettingsModels &models, const StoredSettings &settings, int lastLine);

} // namespace pixlo
