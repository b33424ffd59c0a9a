#pragma once

#include <QString>

namespace pixlo {

// What the automatic run needs of the naming in force.
class RunNaming {
public:
    virtual ~RunNaming() = default;
    // The file the next snap is written to.
    virtual QString snapFileName() const = 0;
    // Counter mode with no number left: no snap can be saved without
    // replacing the picture under the last one.
    virtual bool counterUsedUp() const = 0;
    // What the user is told then; runStopped adds that the automatic run ended.
    virtual QString counterUsedUpNotice(bool runStopped) const = 0;
};

} // namespace pixlo
