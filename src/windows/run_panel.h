#pragma once

class QAction;
class QPushButton;

namespace pixlo {

class RunButtons;
class RunDisplay;
class RunState;

// The main window's controls that a snap and the calibration act on, named as
// the window names them; and the run's state, which the window shows (the
// lamps among it). The parts that share them get this panel instead of the
// whole window.
struct RunPanel {
    RunState *run = nullptr;
    RunDisplay *display = nullptr;
    RunButtons *buttons = nullptr;
    QPushButton *STARTEVENT = nullptr, *STOPEVENT = nullptr, *SNAPNOW = nullptr;
    QAction *MNU_SETNAME = nullptr;
};

} // namespace pixlo
