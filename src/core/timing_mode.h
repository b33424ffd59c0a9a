#pragma once

#include <QString>

namespace pixlo {

// The interval's timing mode: "Snap End to Next" or "Exact", and the minimum
// interval the latest calibration measured (seconds as text, as the dialog
// shows it and the settings file stores it; empty before any calibration).
struct TimingMode {
    bool exact = false;
    QString calibratedMinimum;
};

} // namespace pixlo
