#pragma once

#include "core/run_state.h"
#include "windows/spoken_names.h"

namespace pixlo {

class MainWindow;

// Names the main window's pictures by the state they show and its boxes by
// the captions beside them, and keeps the names that change (the picture
// area) in step with the run. The run lamp keeps the keyboard focus when it
// changes colour.
void nameForScreenReaders(MainWindow &window, RunState &run);

// The names of the snap lamps: each picture is one state of the snap.
void nameSnapLamps(MainWindow &window);

} // namespace pixlo
