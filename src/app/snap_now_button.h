#pragma once

#include <QObject>
#include <QSet>

class QKeyEvent;
class QWidget;

namespace pixlo {

class MainWindow;
struct SnapTiming;

// SNAP NOW in two halves: pressing the button (mouse or key, key repeats
// included) wakes the device, releasing it grabs the frame. The two Snap Now
// options decide whether a running countdown ends or pauses.
class SnapNowButton : public QObject {
    Q_OBJECT
public:
    SnapNowButton(MainWindow &window, SnapTiming &timing);

    void selectStopOption();  // "Stop automatic snapping when used"
    void selectDelayOption(); // "Do not stop automatic - delay timer"
    bool delayOptionSelected() const;
    const SnapTiming &timing() const { return m_timing; }

public slots:
    void press();
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Key events of the button; true when the button must not see the event.
    bool keyEvent(const QKeyEvent &key);

    MainWindow &m_window;
    SnapTiming &m_timing;
    // The button, for the filter: while the window is destroyed, its children
    // still send events here after the MainWindow part (and, at the end, the
    // QPushButton part of the button) is gone.
    QWidget *const m_button;
    // Keys whose press the button received and whose release has not come:
    // only their release takes the picture.
    QSet<int> m_heldKeys;
};

} // namespace pixlo
