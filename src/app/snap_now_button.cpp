#include "app/snap_now_button.h"

#include "app/main_window.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/snap_timing.h"
#include "text/clock.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

SnapNowButton::SnapNowButton(MainWindow &window, SnapTiming &timing)
    : QObject(&window), m_window(window), m_timing(timing), m_button(window.SNAPNOW) {
    m_button->installEventFilter(this);
    connect(window.MNU_SN_STOP, &QAction::triggered, this, &SnapNowButton::selectStopOption);
    connect(window.MNU_SN_DONOT, &QAction::triggered, this, &SnapNowButton::selectDelayOption);
}

void SnapNowButton::selectStopOption() {
    m_window.MNU_SN_STOP->setChecked(true);
    m_window.MNU_SN_DONOT->setChecked(false);
}

void SnapNowButton::selectDelayOption() {
    m_window.MNU_SN_STOP->setChecked(false);
    m_window.MNU_SN_DONOT->setChecked(true);
}

bool SnapNowButton::delayOptionSelected() const {
    return m_window.MNU_SN_DONOT->isChecked();
}

bool SnapNowButton::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_button && m_button->isEnabled()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            press();
            break;
        case QEvent::MouseButtonRelease:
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
    CaptureDevice &device = m_window.device();
    device.abort();
    m_timing.snapnowtime = 0;
    m_window.setStatus(QStringLiteral("Snap Now (turn on)"));
    m_window.snd->hide();
    m_window.snd2->hide();
    m_window.SNOFF->show();
    if (!delayOptionSelected()) {
        m_window.setRunLamp(RunLamp::Red);
        m_window.Timersec->stop();
        m_window.tonext->clear();
    } else {
        m_window.Timersec->stop();
        m_timing.snapnowtime = m_window.clock().secondsSinceMidnight();
    }
    m_window.MNU_SETNAME->setEnabled(false);
    m_window.STARTEVENT->setEnabled(false);
    m_window.STOPEVENT->setEnabled(false);
    device.prepareToSnap();
    m_window.SNOFF->show();
}

void SnapNowButton::release() {
    m_window.setStatus(QStringLiteral("Snap Now!"));
    // Locking disables SNAP NOW with the rest, and notes where the focus was
    // before the disabled button passes it on.
    m_window.lockControls();
    m_window.clearPendingReplace();
    if (!delayOptionSelected()) {
        m_window.setRunLamp(RunLamp::Red);
        m_window.Timersec->stop();
    }
    CaptureDevice &device = m_window.device();
    device.properties().saveFileName = m_window.snapFileName();
    device.snap();
}

} // namespace pixlo
