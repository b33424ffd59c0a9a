#include "schedule/auto_events.h"

#include "app/main_window.h"

namespace pixlo {

AutoEvents::AutoEvents(MainWindow &window) : QObject(&window), m_window(window) {}

void AutoEvents::loadTimes() {}

void AutoEvents::startOnLoadCheck() {}

} // namespace pixlo
