#include "schedule/interval_dialog.h"

#include "app/main_window.h"

namespace pixlo {

IntervalDialog::IntervalDialog(MainWindow &window) : QDialog(&window), m_window(window) {
    setObjectName(QStringLiteral("inter"));
    setWindowTitle(QStringLiteral("Set Interval"));
}

} // namespace pixlo
