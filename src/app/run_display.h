#pragma once

#include <QString>

namespace pixlo {

enum class RunLamp { Red, Yellow, Green };

// What a snap and the automatic run show of themselves in the main window:
// the caption, the run lamp and the lock of the controls while a snap is
// under way. The main window is the one implementation; the parts know only
// this.
class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    virtual void setStatus(const QString &statusText) = 0; // caption := "Pixlo - " + status text
    virtual void setRunLamp(RunLamp lamp) = 0;
    virtual RunLamp runLamp() const = 0;
    bool isRunActive() const { return runLamp() != RunLamp::Red; }
    // Unlocking gives the focus back to the control that had it before the
    // lock, unless the user has put it elsewhere meanwhile.
    virtual void lockControls() = 0;
    virtual void unlockControls() = 0;
};

} // namespace pixlo
