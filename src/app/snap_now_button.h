#pragma once

#include "windows/run_panel.h"
#include "core/run_state.h"

#include <QObject>
#include <QSet>

#include <optional>

class QAction;
class QKeyEvent;
class QWidget;

namespace pixlo {

class CaptureDevice;
class Clock;
class RunOptions;
class SnapController;
struct SnapTiming;

// SNAP NOW in two halves: pressing the button (mouse or key, key repeats
// included) wakes the device, releasing it grabs the frame. The Snap Now
// option of the run options decides whether a running countdown ends or
// pauses.
class SnapNowButton : public QObject {
    Q_OBJECT
public:
    SnapNowButton(const RunPanel &panel, RunOptions &options, CaptureDevice &device,
                  const Clock &clock, SnapTiming &timing, const SnapController &snaps);

    void selectStopOption();  // "Stop automatic snapping when used"
    void selectDelayOption(); // "Do not stop automatic - delay timer"
    bool delayOptionSelected() const;
    const SnapTiming &timing() const { return m_timing; }

signals:
    // A release gives up a fixed-name replace still waiting for its retry.
    void pendingReplaceDropped();
    // A hold ended without its release: no picture, the window as before
    // the press.
    void holdCancelled();
    // The countdown the delay option paused goes on again.
    void snapNowPauseEnded();

public slots:
    void press();
    void release();
    // Ends a hold whose release can no longer come (a modal dialog, another
    // window or a popup took the mouse or the keyboard): the device is
    // stopped, the controls the press disabled come back, and a paused
    // countdown goes on. Nothing when no hold is under way.
    void cancelHold();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the press changes that a cancelled hold puts back.
    struct BeforePress {
        bool runButtonsEnabled, namingEnabled;
        ReplaceLamp replaceLamp;
    };

    // Key events of the button; true when the button must not see the event.
    bool keyEvent(const QKeyEvent &key);
    // Events that may leave a hold without its release.
    void watchHold(const QEvent &event);

    const RunPanel m_panel;
    RunDisplay &m_display;
    RunButtons &m_buttons; // START, STOP and "Set FileName" as the window set them
    RunOptions &m_options;
    CaptureDevice &m_device;
    const Clock &m_clock;
    SnapTiming &m_timing;
    const SnapController &m_snaps; // decides what the snap is saved as
    // The button, for the filter.
    QWidget *const m_button;
    // Keys whose press the button received and whose release has not come:
    // only their release takes the picture.
    QSet<int> m_heldKeys;
    // A mouse button went down on the button and has not come up there.
    bool m_mouseHeld = false;
    // The mouse hold was cancelled: its release, should it still reach the
    // button, takes no picture.
    bool m_mouseReleaseLost = false;
    // Set by the first press of a hold, cleared by its release or its cancel.
    std::optional<BeforePress> m_beforePress;
};

} // namespace pixlo
