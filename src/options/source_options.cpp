#include "options/source_options.h"

#include "device/capture_device.h"
#include "options/port_dialog.h"

#include <QAction>

namespace pixlo {

SourceOptions::SourceOptions(const Controls &controls, CaptureDevice &device)
    : m_ui(controls), m_device(device) {
    onClick(m_ui.MNU_VMOVING, &SourceOptions::clickMovingVideo);
    onClick(m_ui.MNU_VSTILL, &SourceOptions::clickStillVideo);
    onClick(m_ui.MNU_ITAPE, &SourceOptions::clickTapeInput);
    onClick(m_ui.MNU_ICAMERA, &SourceOptions::clickCameraInput);
    onClick(m_ui.MNU_BW, &SourceOptions::clickBlackAndWhite);
    onClick(m_ui.no_monitor, &SourceOptions::clickNoMonitor);
    connect(m_ui.MNU_PPS, &QAction::triggered, this, &SourceOptions::editPrinterPort);
}

void SourceOptions::onClick(QAction *action, void (SourceOptions::*handler)()) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        action->setChecked(!action->isChecked());
        (this->*handler)();
    });
}

void SourceOptions::clickMovingVideo() {
    m_ui.MNU_VMOVING->setChecked(true);
    m_ui.MNU_VSTILL->setChecked(false);
    m_device.properties().stillVideo = 0;
}

void SourceOptions::clickStillVideo() {
    m_ui.MNU_VSTILL->setChecked(true);
    m_ui.MNU_VMOVING->setChecked(false);
    m_device.properties().stillVideo = 1;
}

void SourceOptions::clickTapeInput() {
    m_ui.MNU_ITAPE->setChecked(true);
    m_ui.MNU_ICAMERA->setChecked(false);
    m_device.properties().cameraInput = false;
    m_device.reviewSource();
}

void SourceOptions::clickCameraInput() {
    m_ui.MNU_ICAMERA->setChecked(true);
    m_ui.MNU_ITAPE->setChecked(false);
    m_device.properties().cameraInput = true;
    m_device.reviewSource();
}

void SourceOptions::clickBlackAndWhite() {
    const bool wasTicked = m_ui.MNU_BW->isChecked();
    m_ui.MNU_BW->setChecked(!wasTicked);
    m_device.properties().colorMode = wasTicked;
}

void SourceOptions::clickNoMonitor() {
    const bool wasTicked = m_ui.no_monitor->isChecked();
    m_ui.no_monitor->setChecked(!wasTicked);
    m_device.properties().monitorConnected = wasTicked ? 1 : 0;
}

void SourceOptions::editPrinterPort() {
    PortDialog dialog(m_device, m_ui.dialogParent);
    dialog.exec();
}

} // namespace pixlo
