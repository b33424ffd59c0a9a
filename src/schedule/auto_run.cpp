#include "schedule/auto_run.h"

#include "app/main_window.h"
#include "app/message_presenter.h"
#include "app/snap_cycle.h"
#include "app/snap_destination.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/snap_timing.h"
#include "schedule/timing_rules.h"
#include "text/clock.h"
#include "text/numeric_text.h"
#include "windows/clickable_image.h"
#include "windows/status_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

AutoRun::AutoRun(MainWindow &window, SnapTiming &timing)
    : QObject(&window), m_window(window), m_timing(timing) {
    connect(window.STARTEVENT, &QPushButton::clicked, this, &AutoRun::start);
    connect(window.STOPEVENT, &QPushButton::clicked, this, &AutoRun::stop);
    connect(window.Timersec, &QTimer::timeout, this, &AutoRun::tick);
    for (ClickableImage *lamp : {window.IR, window.IY, window.IG})
        connect(lamp, &ClickableImage::clicked, this, &AutoRun::lampClicked);
}

void AutoRun::start() {
    // With the counter's last number already taken every save of the run
    // would be refused: the counter limit stops the run before it begins.
    if (counterUsedUp(m_window)) {
        stop();
        m_window.messages().notify(QStringLiteral("Pixlo"), counterUsedUpNotice(m_window, true));
        return;
    }
    m_window.device().abort();
    m_window.setRunLamp(RunLamp::Yellow);
    m_window.Timersec->start();
    m_window.MNU_SETNAME->setEnabled(false);
    m_window.tonext->setText(m_window.interval->text());
    if (m_window.MNU_SOS->isChecked())
        m_window.tonext->setText(QStringLiteral("1"));
    m_window.setStatus(QStringLiteral("Next Snap: ") + m_window.tonext->text());
}

void AutoRun::stop() {
    m_window.setStatus(QStringLiteral("Idle"));
    m_window.clearPendingReplace();
    m_window.setRunLamp(RunLamp::Red);
    m_window.Timersec->stop();
    m_window.MNU_SETNAME->setEnabled(true);
    m_window.device().abort();
    m_window.tonext->clear();
}

void AutoRun::tick() {
    const double countdown = numericValue(m_window.tonext->text());
    const double interval = numericValue(m_window.interval->text());
    if (countdown - 1 + interval <= interval) {
        takeSnap(interval);
        return;
    }
    if (m_window.snapCycle().replacePending())
        m_window.snapCycle().retryReplace();
    m_window.tonext->setText(plainNumber(wholePart(countdown - 1)));
    m_window.statusWindow().setCountdown(m_window.tonext->text());
    m_window.setStatus(QStringLiteral("Next Snap: ") + m_window.tonext->text());
}

void AutoRun::takeSnap(double interval) {
    m_window.tonext->setText(plainNumber(interval));
    m_window.statusWindow().setCountdown(m_window.tonext->text());
    m_window.setStatus(QStringLiteral("Taking Snap"));
    m_window.lockControls();
    m_timing.qsa = wholePart(m_window.clock().secondsSinceMidnight());
    m_window.Timersec->stop();
    m_window.setRunLamp(RunLamp::Green);
    CaptureDevice &device = m_window.device();
    device.abort();
    device.prepareToSnap();
    device.properties().saveFileName = m_window.snapFileName();
    device.snap();
}

void AutoRun::lampClicked() {
    m_window.statusWindow().setLamp(m_window.windowIcon().pixmap(32, 32));
    m_window.hide();
    m_window.statusWindow().show();
}

} // namespace pixlo
