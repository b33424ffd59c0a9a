#pragma once

class QAction;
class QLabel;
class QPushButton;

namespace pixlo {

class RunDisplay;
class RunState;

// The main window's controls that a snap and the automatic run act on, named
// as the window names them: the buttons, the snap lamps and the picture; and
// the run's state, which the window shows. The parts that share them get this
// panel instead of the whole window.
struct RunPanel {
    RunState *run = nullptr;
    RunDisplay *display = nullptr;
    QPushButton *STARTEVENT = nullptr, *STOPEVENT = nullptr, *SNAPNOW = nullptr;
    QAction *MNU_SETNAME = nullptr;
    QLabel *PXP = nullptr;
    // The snap lamps: off, on, snapped, saving, replace pending, replace retried.
    QLabel *SNOFF = nullptr, *SNON = nullptr, *isnapped = nullptr, *isave = nullptr, *snd = nullptr,
           *snd2 = nullptr;
};

} // namespace pixlo
