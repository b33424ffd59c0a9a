#pragma once

#include <QDialog>

namespace pixlo {

class MainWindow;

// The interval dialog `inter`: the interval, the quick-set buttons, the two
// timing modes and the calibration's minimum interval.
class IntervalDialog : public QDialog {
    Q_OBJECT
public:
    explicit IntervalDialog(MainWindow &window);

    bool isExactMode() const { return m_exactMode; }
    QString calvalText() const { return m_calval; }

private:
    MainWindow &m_window;
    bool m_exactMode = false;
    QString m_calval;
};

} // namespace pixlo
