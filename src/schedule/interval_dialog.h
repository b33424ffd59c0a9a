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
    void setExactMode(bool exact) { m_exactMode = exact; }
    QString calvalText() const { return m_calval; }
    void setCalvalText(const QString &text) { m_calval = text; }
    bool isAddMode() const { return m_addMode; }
    void setAddMode(bool add) { m_addMode = add; }

private:
    MainWindow &m_window;
    bool m_exactMode = false;
    QString m_calval;
    bool m_addMode = true;
};

} // namespace pixlo
