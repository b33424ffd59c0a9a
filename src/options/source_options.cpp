#include "options/source_options.h"

#include "app/main_window.h"
#include "device/capture_device.h"
#include "options/port_dialog.h"

#include <QAction>

namespace pixlo {

SourceOptions::SourceOptions(MainWindow &window) : QObject(&window), m_window(window) {
    onClick(window.MNU_VMOVING, &SourceOptions::clickMovingVideo);
    onClick(window.MNU_VSTILL, &SourceOptions::clickStillVideo);
    onClick(window.MNU_ITAPE, &SourceOptions::clickTapeInput);
    onClick(window.MNU_ICAMERA, &SourceOptions::clickCameraInput);
    onClick(window.MNU_BW, &SourceOptions::clickBlackAndWhite);
    onClick(window.no_monitor, &SourceOptions::clickNoMonitor);
    connect(window.MNU_PPS, &QAction::triggered, this, &SourceOptions::editPrinterPort);
    connect(&window.device(), &CaptureDevice::sourceChanged, this, &SourceOptions::showSource);
}

void SourceOptions::showSource(const QString &description) {
    m_window.setStatus(
        (m_window.isRunActive() ? tr("Using %1") : tr("Idle - using %1")).arg(description));
}

void SourceOptions::onClick(QAction *action, void (SourceOptions::*handler)()) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        action->setChecked(!action->isChecked());
        (this->*handler)();
    });
}

void SourceOptions::clickMovingVideo() {
    m_window.MNU_VMOVING->setChecked(true);
    m_window.MNU_VSTILL->setChecked(false);
    m_window.device().properties().stillVideo = 0;
}

void SourceOptions::clickStillVideo() {
    m_window.MNU_VSTILL->setChecked(true);
    m_window.MNU_VMOVING->setChecked(false);
    m_window.device().properties().stillVideo = 1;
}

void SourceOptions::clickTapeInput() {
    m_window.MNU_ITAPE->setChecked(true);
    m_window.MNU_ICAMERA->setChecked(false);
    m_window.device().properties().cameraInput = false;
    m_window.device().reviewSource();
}

void SourceOptions::clickCameraInput() {
    m_window.MNU_ICAMERA->setChecked(true);
    m_window.MNU_ITAPE->setChecked(false);
    m_window.device().properties().cameraInput = true;
    m_window.device().reviewSource();
}

void SourceOptions::clickBlackAndWhite() {
    const bool wasTicked = m_window.MNU_BW->isChecked();
    m_window.MNU_BW->setChecked(!wasTicked);
    m_window.device().properties().colorMode = wasTicked;
}

void SourceOptions::clickNoMonitor() {
    const bool wasTicked = m_window.no_monitor->isChecked();
    m_window.no_monitor->setChecked(!wasTicked);
    m_window.device().properties().monitorConnected = wasTicked ? 1 : 0;
}

void SourceOptions::editPrinterPort() {
    PortDialog dialog(m_window.device(), &m_window);
    dialog.exec();
}

} // namespace pixlo
