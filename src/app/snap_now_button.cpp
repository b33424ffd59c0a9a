#include "app/snap_now_button.h"

#include "app/main_window.h"
#include "app/snap_cycle.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "text/clock.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

SnapNowButton::SnapNowButton(MainWindow &window)
    : QObject(&window), m_window(window), m_button(window.SNAPNOW) {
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
        case QEvent::KeyPress:
            press();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            // A held key sends release and press pairs while it repeats; the
            // snap belongs to the release that ends the hold.
            if (event->type() == QEvent::KeyRelease &&
                static_cast<const QKeyEvent *>(event)->isAutoRepeat())
                break;
            release();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SnapNowButton::press() {
    CaptureDevice &device = m_window.device();
    device.abort();
    m_window.snapnowtime = 0;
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
        m_window.snapnowtime = m_window.clock().secondsSinceMidnight();
    }
    m_window.MNU_SETNAME->setEnabled(false);
    m_window.STARTEVENT->setEnabled(false);
    m_window.STOPEVENT->setEnabled(false);
    device.prepareToSnap();
    m_window.SNOFF->show();
}

void SnapNowButton::release() {
    m_window.setStatus(QStringLiteral("Snap Now!"));
    m_window.SNAPNOW->setEnabled(false);
    m_window.clearPendingReplace();
    m_window.snapCycle().beginSnap();
    m_window.lockControls();
    if (!delayOptionSelected()) {
        m_window.setRunLamp(RunLamp::Red);
        m_window.Timersec->stop();
    }
    CaptureDevice &device = m_window.device();
    device.properties().saveFileName = m_window.snapFileName();
    device.snap();
}

} // namespace pixlo
