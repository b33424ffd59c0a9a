#pragma once

namespace pixlo {

// What a snap and the automatic run ask of the window beyond the run's
// state: the lock of the controls while a snap is under way, and whether
// the naming may be changed. The main window is the one implementation; the
// parts know only this.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // Unlocking gives the focus back to the control that had it before the
    // lock, unless the user has put it elsewhere meanwhile.
    virtual void lockControls() = 0;
    virtual void unlockControls() = 0;
    // "Set FileName": not while a run is under way.
    virtual void setNamingEnabled(bool enabled) = 0;
};

} // namespace pixlo
