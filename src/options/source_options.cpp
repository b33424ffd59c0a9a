/*
 * Keeps the check marks of the video source items equal to the options model. A click runs through
 * the wrapper in onClick() to a handler that writes the model; the model's change signals then
 * call show(), which sets the marks from the model. The printer port item takes a separate path
 * and opens a modal dialog on the device.
 */
#include "options/source_options.h"

#include "core/source_options_model.h"
#include "device/capture_device.h"
#include "options/port_dialog.h"

#include <QAction>

namespace pixlo {

SourceOptions::SourceOptions(const Controls &controls, SourceOptionsModel &options,
                             CaptureDevice &device)
    : m_ui(controls), m_options(options), m_device(device) {
    onClick(m_ui.MNU_VMOVING, &SourceOptions::clickMovingVideo);
    onClick(m_ui.MNU_VSTILL, &SourceOptions::clickStillVideo);
    onClick(m_ui.MNU_ITAPE, &SourceOptions::clickTapeInput);
    onClick(m_ui.MNU_ICAMERA, &SourceOptions::clickCameraInput);
    onClick(m_ui.MNU_BW, &SourceOptions::clickBlackAndWhite);
    onClick(m_ui.no_monitor, &SourceOptions::clickNoMonitor);
    connect(m_ui.MNU_PPS, &QAction::triggered, this, &SourceOptions::editPrinterPort);

    // The loop needs signals of one signature, since the braced list must deduce a single member
    // pointer type.
    for (auto changed :
         {&SourceOptionsModel::stillVideoChanged, &SourceOptionsModel::cameraInputChanged,
          &SourceOptionsModel::colourModeChanged, &SourceOptionsModel::noMonitorChanged})
        connect(&m_options, changed, this, &SourceOptions::show);
    show();
}

void SourceOptions::onClick(QAction *action, void (SourceOptions::*handler)()) {
    // triggered and not toggled: the setChecked() calls in show() emit toggled but not triggered,
    // so refreshing the marks cannot run a handler.
    connect(action, &QAction::triggered, this, [this, handler] {
        (this->*handler)();
        show(); // Qt has toggled the check mark the option decides
    });
}

void SourceOptions::show() {
    // Each pair of items is set from one option and its negation, so exactly one of the two is
    // meant to be marked.
    m_ui.MNU_VMOVING->setChecked(!m_options.stillVideo());
    m_ui.MNU_VSTILL->setChecked(m_options.stillVideo());
    m_ui.MNU_ITAPE->setChecked(!m_options.cameraInput());
    m_ui.MNU_ICAMERA->setChecked(m_options.cameraInput());
    m_ui.MNU_BW->setChecked(!m_options.colourMode());
    m_ui.no_monitor->setChecked(m_options.noMonitor());
}

void SourceOptions::clickMovingVideo() {
    m_options.setStillVideo(false);
}

void SourceOptions::clickStillVideo() {
    m_options.setStillVideo(true);
}

void SourceOptions::clickTapeInput() {
    m_options.setCameraInput(false);
}

void SourceOptions::clickCameraInput() {
    m_options.setCameraInput(true);
}

void SourceOptions::clickBlackAndWhite() {
    // The new value comes from the model, not from the item's check mark, which Qt has already
    // changed.
    m_options.setColourMode(!m_options.colourMode());
}

void SourceOptions::clickNoMonitor() {
    m_options.setNoMonitor(!m_options.noMonitor());
}

void SourceOptions::editPrinterPort() {
    PortDialog dialog(m_device, m_ui.dialogParent);
    dialog.exec();
}

} // namespace pixlo
