#pragma once

#include "windows/run_panel.h"

#include <QObject>

namespace pixlo {

class CaptureDevice;
class Clock;
class IntervalDialog;
class MessagePresenter;
class OutputOptions;
class SnapController;
class SnapFiles;
class TimingModeModel;

// Calibration of the exact timing mode: one test snap through the snap cycle
// into a scratch file; the time it takes becomes the timing mode's minimum
// interval. The
// interval dialog's Calibrate starts it by ticking the caltrip flag, and the
// end of the snap cycle comes back through the dialog's caltripdone flag.
class Calibration : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        RunPanel panel;
        IntervalDialog *dialog = nullptr;
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        MessagePresenter *messages = nullptr;
        const SnapFiles *files = nullptr;
        const SnapController *snaps = nullptr; // what the snap is saved as
        TimingModeModel *timing = nullptr;     // takes the result
        const OutputOptions *output = nullptr; // the snap size the result names
    };
    explicit Calibration(const Collaborators &with);

signals:
    // The caltrip flag is to be ticked: the calibration snap begins.
    void calibrationSnapRequested();
    // The calibration snap gives up a fixed-name replace still waiting.
    void pendingReplaceDropped();

public slots:
    // The change handler of the caltrip flag: ticked, it takes the
    // calibration snap; unticked, it reports the end to the dialog.
    void caltripChanged(bool caltrip);
    // The interval dialog's "Calibrate" button.
    void calibrate();
    // The change handler of the interval dialog's caltripdone flag.
    void calibrationDone();

private:
    // The keyboard goes back to the dialog the calibration was started from,
    // keeping what was typed there.
    void returnToDialog();

    void takeCalibrationSnap();

    const Collaborators m_with;
    const RunPanel &m_panel;
    RunDisplay &m_display;
    IntervalDialog &m_dialog;
    // Seconds since midnight when the running calibration began.
    double m_startedAt = 0;
};

} // namespace pixlo
