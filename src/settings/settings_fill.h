#pragma once

#include "settings/settings_line_format.h"

#include <initializer_list>

namespace pixlo {

struct SettingsModels;

// The one way from pixlo.ini's values into the models and back, for both
// programs: each line goes through the model value its row names
// (settingsLines()).

// Puts the read values of every line up to the one numbered lastLine, in
// file order, into the models, so that their side effects follow. The
// naming (mode, name and counter) is applied as one step, once the
// counter's line is read. A stored directory that is not there is awaited
// (NamingModel::awaitedDirectory); the directory in force stays as it is.
void fillModels(const SettingsModels &models, const StoredSettings &settings, int lastLine);

// Every stored value as it stands at this moment in the models.
StoredSettings settingsFromModels(const SettingsModels &models);

// The values of the lines given, as they stand in the models, into settings;
// its other values stay.
void collectLines(const SettingsModels &models, std::initializer_list<SettingsLine> lines,
                  StoredSettings *settings);

} // namespace pixlo
