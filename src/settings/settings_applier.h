#pragma once

#include "settings/settings_format.h"

namespace pixlo {

class MainWindow;

// Applies lines 2..lastLine of the read values in file order, each through
// the operation a user would run (menu commands, check boxes, the naming
// and directory of the file-name dialog), so that their side effects follow.
// The naming (lines 9 to 11) is applied as one step, once line 11 is read.
void applySettings(MainWindow &window, const StoredSettings &settings, int lastLine);

} // namespace pixlo
