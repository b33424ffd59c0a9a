#include "schedule/calibration.h"

#include "app/main_window.h"

namespace pixlo {

Calibration::Calibration(MainWindow &window) : QObject(&window), m_window(window) {}

void Calibration::caltripChanged() {}

} // namespace pixlo
