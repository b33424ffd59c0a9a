#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// Calibration of the exact timing mode: one test snap through the snap cycle
// whose duration becomes the minimum interval.
class Calibration : public QObject {
    Q_OBJECT
public:
    explicit Calibration(MainWindow &window);

    // The change handler of the main window's caltrip flag.
    void caltripChanged();

private:
    MainWindow &m_window;
};

} // namespace pixlo
