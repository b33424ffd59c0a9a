#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// Calibration of the exact timing mode: one test snap through the snap cycle
// into a scratch file; the time it takes becomes the minimum interval. The
// interval dialog starts it by ticking the main window's caltrip flag, and
// the end of the snap cycle comes back through the dialog's caltripdone flag.
class Calibration : public QObject {
    Q_OBJECT
public:
    explicit Calibration(MainWindow &window);

    // The change handler of the main window's caltrip flag: ticked, it takes
    // the calibration snap; unticked, it reports the end to the dialog.
    void caltripChanged();

public slots:
    // The interval dialog's "Calibrate" button.
    void calibrate();
    // The change handler of the interval dialog's caltripdone flag.
    void calibrationDone();

private:
    void takeCalibrationSnap();

    MainWindow &m_window;
};

} // namespace pixlo
