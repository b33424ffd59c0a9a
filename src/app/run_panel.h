#pragma once

class QAction;
class QLabel;
class QPushButton;
class QTimer;

namespace pixlo {

class RunDisplay;

// The main window's controls that a snap and the automatic run act on, named
// as the window names them: the buttons, the countdown and its timer, the
// snap lamps and the picture. The parts that share them get this panel
// instead of the whole window.
struct RunPanel {
    RunDisplay *display = nullptr;
    QPushButton *STARTEVENT = nullptr, *STOPEVENT = nullptr, *SNAPNOW = nullptr;
    QAction *MNU_SETNAME = nullptr;
    QLabel *interval = nullptr, *tonext = nullptr, *LASTSNAP = nullptr, *PXP = nullptr;
    QTimer *Timersec = nullptr, *sdelay = nullptr;
    // The snap lamps: off, on, snapped, saving, replace pending, replace retried.
    QLabel *SNOFF = nullptr, *SNON = nullptr, *isnapped = nullptr, *isave = nullptr, *snd = nullptr,
           *snd2 = nullptr;
};

} // namespace pixlo
