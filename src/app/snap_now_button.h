#pragma once

#include "app/run_panel.h"

#include <QObject>
#include <QSet>

class QAction;
class QKeyEvent;
class QWidget;

namespace pixlo {

class CaptureDevice;
class Clock;
class SnapFiles;
struct SnapTiming;

// SNAP NOW in two halves: pressing the button (mouse or key, key repeats
// included) wakes the device, releasing it grabs the frame. The two Snap Now
// options decide whether a running countdown ends or pauses.
class SnapNowButton : public QObject {
    Q_OBJECT
public:
    // The two option items are "Stop automatic snapping when used" and "Do
    // not stop automatic - delay timer".
    SnapNowButton(const RunPanel &panel, QAction *stopOption, QAction *delayOption,
                  CaptureDevice &device, const Clock &clock, SnapTiming &timing,
                  const SnapFiles &files);

    void selectStopOption();  // "Stop automatic snapping when used"
    void selectDelayOption(); // "Do not stop automatic - delay timer"
    bool delayOptionSelected() const;
    const SnapTiming &timing() const { return m_timing; }

signals:
    // A release gives up a fixed-name replace still waiting for its retry.
    void pendingReplaceDropped();

public slots:
    void press();
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Key events of the button; true when the button must not see the event.
    bool keyEvent(const QKeyEvent &key);

    const RunPanel m_panel;
    RunDisplay &m_display;
    QAction *const m_stopOption;
    QAction *const m_delayOption;
    CaptureDevice &m_device;
    const Clock &m_clock;
    SnapTiming &m_timing;
    const SnapFiles &m_files;
    // The button, for the filter.
    QWidget *const m_button;
    // Keys whose press the button received and whose release has not come:
    // only their release takes the picture.
    QSet<int> m_heldKeys;
};

} // namespace pixlo
