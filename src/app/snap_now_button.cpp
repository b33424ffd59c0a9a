#include "app/snap_now_button.h"

#include "windows/run_buttons.h"
#include "core/run_display.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/snap_controller.h"
#include "core/snap_timing.h"
#include "device/capture_device.h"
#include "text/clock.h"

#include <QAction>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

SnapNowButton::SnapNowButton(const RunPanel &panel, RunOptions &options, CaptureDevice &device,
                             const Clock &clock, SnapTiming &timing, const SnapController &snaps)
    : m_panel(panel), m_display(*panel.display), m_buttons(*panel.buttons), m_options(options),
      m_device(device), m_clock(clock), m_timing(timing), m_snaps(snaps), m_button(panel.SNAPNOW) {
    m_button->installEventFilter(this);
}

void SnapNowButton::selectStopOption() {
    m_options.setSnapNowKeepsRun(false);
}

void SnapNowButton::selectDelayOption() {
    m_options.setSnapNowKeepsRun(true);
}

bool SnapNowButton::delayOptionSelected() const {
    return m_options.snapNowKeepsRun();
}

bool SnapNowButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_button)
        return QObject::eventFilter(watched, event);
    watchHold(*event);
    if (m_button->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_mouseHeld = true;
            m_mouseReleaseLost = false;
            press();
            break;
        case QEvent::MouseButtonRelease:
            if (m_mouseReleaseLost) {
                m_mouseReleaseLost = false;
                break;
            }
            m_mouseHeld = false;
            release();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (keyEvent(*static_cast<const QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::FocusOut:
            // The releases of keys still held now go to another control.
            m_heldKeys.clear();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Without its release a hold would leave the device prepared, START and STOP
// disabled and a paused countdown stopped for good.
void SnapNowButton::watchHold(const QEvent &event) {
    const bool keysHeld = !m_heldKeys.isEmpty();
    if (!m_beforePress || (!m_mouseHeld && !keysHeld))
        return;
    switch (event.type()) {
    case QEvent::WindowBlocked:    // a modal dialog: the window gets no input until it closes
    case QEvent::WindowDeactivate: // another window has the mouse and the keyboard
        cancelHold();
        break;
    case QEvent::FocusOut:
        // A key's release goes to the control that has the focus now. The
        // mouse's still comes to the button, but not from another window; a
        // popup menu has it until the menu closes.
        if (keysHeld ||
            static_cast<const QFocusEvent &>(event).reason() == Qt::ActiveWindowFocusReason)
            cancelHold();
        break;
    case QEvent::FocusIn:
        // Back from a menu with the mouse up: the menu took the release.
        if (m_mouseHeld && QGuiApplication::mouseButtons() == Qt::NoButton)
            cancelHold();
        break;
    default:
        break;
    }
}

bool SnapNowButton::keyEvent(const QKeyEvent &key) {
    switch (key.key()) {
    // Tab and Shift+Tab move the focus on; the modifiers alone are the first
    // half of a combination (Shift+Tab, Ctrl+X, Alt and a menu's key). None of
    // them is a press: its release would go to another control.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        break;
    }
    if (key.type() == QEvent::KeyPress) {
        m_heldKeys.insert(key.key());
        press();
    } else if (!key.isAutoRepeat() && m_heldKeys.contains(key.key())) {
        // A held key sends release and press pairs while it repeats; the snap
        // belongs to the release that ends the hold.
        m_heldKeys.clear();
        release();
    }
    // The arrow keys would move the focus to the next button as well.
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void SnapNowButton::press() {
    RunState &run = *m_panel.run;
    if (!m_beforePress)
        m_beforePress = BeforePress{m_buttons.runButtonsEnabled(), m_buttons.namingEnabled(),
                                    run.replaceLamp()};
    m_device.abort();
    m_timing.snapnowtime = 0;
    run.setStatus(QStringLiteral("Snap Now (turn on)"));
    // The lamps are the run's: the window shows them.
    run.setReplaceLamp(ReplaceLamp::None);
    run.setSnapLamp(SnapLamp::Off);
    if (!delayOptionSelected()) {
        run.setLamp(RunLamp::Red);
        run.countdownTimer().stop();
        run.setCountdown(QString());
    } else {
        run.countdownTimer().stop();
        m_timing.snapnowtime = m_clock.secondsSinceMidnight();
    }
    m_display.setNamingEnabled(false);
    m_buttons.setRunButtonsEnabled(false);
    m_device.prepareToSnap();
}

void SnapNowButton::release() {
    m_beforePress.reset();
    RunState &run = *m_panel.run;
    run.setStatus(QStringLiteral("Snap Now!"));
    // Locking disables SNAP NOW with the rest, and notes where the focus was
    // before the disabled button passes it on.
    run.beginSnap();
    m_display.lockControls();
    emit pendingReplaceDropped();
    if (!delayOptionSelected()) {
        run.setLamp(RunLamp::Red);
        run.countdownTimer().stop();
    }
    m_device.snap(m_snaps.saveRequest());
}

void SnapNowButton::cancelHold() {
    if (!m_beforePress)
        return;
    const BeforePress before = *m_beforePress;
    m_beforePress.reset();
    m_heldKeys.clear();
    m_mouseReleaseLost = m_mouseHeld;
    m_mouseHeld = false;
    m_panel.SNAPNOW->setDown(false);

    m_device.abort();
    RunState &run = *m_panel.run;
    run.setSnapLamp(SnapLamp::None);
    run.setReplaceLamp(before.replaceLamp);
    m_buttons.setRunButtonsEnabled(before.runButtonsEnabled);
    m_display.setNamingEnabled(before.namingEnabled);
    // A countdown the delay option paused goes on; the stop option has ended
    // the run already.
    if (run.isRunActive())
        run.countdownTimer().start();
    run.setStatus(QStringLiteral("Idle"));
    emit holdCancelled();
    // Less the time the hold took, as after a snap.
    emit snapNowPauseEnded();
}

} // namespace pixlo
