#pragma once

namespace pixlo {

// START and STOP, and "Set FileName", as the window last set them. A SNAP
// NOW hold and the calibration turn START and STOP off; a hold that ends
// without its snap puts back what it found. The window keeps the values it
// set, so that no one reads a control to learn them.
class RunButtons {
public:
    virtual ~RunButtons() = default;

    virtual void setRunButtonsEnabled(bool enabled) = 0;
    virtual bool runButtonsEnabled() const = 0;
    virtual bool namingEnabled() const = 0;
};

} // namespace pixlo
