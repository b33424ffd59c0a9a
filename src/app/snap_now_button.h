#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// SNAP NOW in two halves: pressing the button (mouse or key, key repeats
// included) wakes the device, releasing it grabs the frame. The two Snap Now
// options decide whether a running countdown ends or pauses.
class SnapNowButton : public QObject {
    Q_OBJECT
public:
    explicit SnapNowButton(MainWindow &window);

    void selectStopOption();  // "Stop automatic snapping when used"
    void selectDelayOption(); // "Do not stop automatic - delay timer"
    bool delayOptionSelected() const;

public slots:
    void press();
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainWindow &m_window;
};

} // namespace pixlo
