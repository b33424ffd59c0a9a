#include "settings/settings_collector.h"

#include "app/main_window.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/auto_events.h"
#include "schedule/interval_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace pixlo {

StoredSettings collectSettings(const MainWindow &window) {
    const DeviceProperties &device = window.device().properties();
    const FileNameDialog &naming = window.fileNameDialog();
    const IntervalDialog &timing = window.intervalDialog();

    StoredSettings s;
    s.stillVideo = !window.MNU_VMOVING->isChecked();
    s.tapeInput = window.MNU_ITAPE->isChecked();
    s.noMonitor = window.no_monitor->isChecked();
    s.jpegQuality = device.jpegQuality;
    s.interval = window.interval->text();
    s.fileType = device.saveFileType;
    s.snapWidth = device.snapWidth;
    s.snapHeight = device.snapHeight;
    s.counterMode = naming.isCounterMode();
    s.name = naming.nameInForce();
    s.counter = naming.counterInForce();
    s.directory = naming.directoryPath();
    s.calval = timing.calvalText();
    s.exactMode = timing.isExactMode();
    s.quickAdd = timing.isAddMode();
    s.autoLoad = window.ae_autoload->isChecked();
    s.autoSave = window.ae_autosave->isChecked();
    s.startOnLoad = window.ae_autostart->isChecked();
    s.aeStart = window.autoEvents().startTimeToSave();
    s.aeStop = window.autoEvents().stopTimeToSave();
    s.aePanel = window.AE->isChecked();
    s.command = window.CAS;
    s.colorMode = device.colorMode;
    s.brightness = device.brightness;
    s.contrast = device.contrast;
    s.pictureLevel = device.pictureLevel;
    s.sharpness = device.sharpness;
    s.noDelayOnStart = window.MNU_SOS->isChecked();
    s.snapNowDelay = window.MNU_SN_DONOT->isChecked();
    s.color = device.color;
    s.hue = device.hue;
    s.red = device.red;
    s.green = device.green;
    s.blue = device.blue;
    s.printerPort = device.printerPort;
    s.optimizePalette = device.optimizePalette;
    s.colorDepth = device.colorDepth;
    return s;
}

} // namespace pixlo
