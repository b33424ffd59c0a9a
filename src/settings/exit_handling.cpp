/*
 * Accepts every close request passed to it; the window is its QObject parent and so deletes it.
 */
#include "settings/exit_handling.h"

#include "app/main_window.h"

#include <QCloseEvent>

namespace pixlo {

ExitHandling::ExitHandling(MainWindow &window) : QObject(&window), m_window(window) {}

void ExitHandling::closeRequested(QCloseEvent *event) {
    event->accept();
}

} // namespace pixlo
