#include "settings/settings_collector.h"

#include "app/post_snap_command.h"
#include "core/run_state.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/auto_events.h"
#include "schedule/interval_dialog.h"
#include "settings/settings_targets.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace pixlo {

namespace {

// Where the values come from.
struct Sources {
    const SettingsTargets &targets;
    const DeviceProperties &device;
    const naming::Naming &naming;
    // The directory as the settings keep it: an awaited one stays stored.
    const QString storedDirectory;
    const IntervalDialog &timing;
};

// Every line has its case: one left out does not build.
#pragma GCC diagnostic error "-Wswitch"

void collectLine(const Sources &from, StoredSettings &s, SettingsLine line) {
    const SettingsTargets &targets = from.targets;
    const DeviceProperties &device = from.device;
    switch (line) {
    case SettingsLine::StillVideo:
        s.stillVideo = !targets.MNU_VMOVING->isChecked();
        break;
    case SettingsLine::TapeInput:
        s.tapeInput = targets.MNU_ITAPE->isChecked();
        break;
    case SettingsLine::NoMonitor:
        s.noMonitor = targets.no_monitor->isChecked();
        break;
    case SettingsLine::JpegQuality:
        s.jpegQuality = device.jpegQuality;
        break;
    case SettingsLine::Interval:
        s.interval = targets.run->interval();
        break;
    case SettingsLine::FileType:
        s.fileType = device.saveFileType;
        break;
    case SettingsLine::SnapSize:
        s.snapWidth = device.snapWidth;
        s.snapHeight = device.snapHeight;
        break;
    case SettingsLine::CounterMode:
        s.counterMode = from.naming.counterMode;
        break;
    case SettingsLine::Name:
        s.name = from.naming.name;
        break;
    case SettingsLine::Counter:
        s.counter = from.naming.counter;
        break;
    case SettingsLine::Directory:
        s.directory = from.storedDirectory;
        break;
    case SettingsLine::Calval:
        s.calval = from.timing.calvalText();
        break;
    case SettingsLine::ExactMode:
        s.exactMode = from.timing.isExactMode();
        break;
    case SettingsLine::QuickAdd:
        s.quickAdd = from.timing.isAddMode();
        break;
    case SettingsLine::AutoLoad:
        s.autoLoad = targets.ae_autoload->isChecked();
        break;
    case SettingsLine::AutoSave:
        s.autoSave = targets.ae_autosave->isChecked();
        break;
    case SettingsLine::StartOnLoad:
        s.startOnLoad = targets.ae_autostart->isChecked();
        break;
    case SettingsLine::AeStart:
        s.aeStart = targets.autoEvents->startTimeToSave();
        break;
    case SettingsLine::AeStop:
        s.aeStop = targets.autoEvents->stopTimeToSave();
        break;
    case SettingsLine::AePanel:
        s.aePanel = targets.AE->isChecked();
        break;
    case SettingsLine::Command:
        s.command = targets.postSnapCommand->commandLine();
        break;
    case SettingsLine::ColorMode:
        s.colorMode = device.colorMode;
        break;
    case SettingsLine::Brightness:
        s.brightness = device.brightness;
        break;
    case SettingsLine::Contrast:
        s.contrast = device.contrast;
        break;
    case SettingsLine::PictureLevel:
        s.pictureLevel = device.pictureLevel;
        break;
    case SettingsLine::Sharpness:
        s.sharpness = device.sharpness;
        break;
    case SettingsLine::NoDelayOnStart:
        s.noDelayOnStart = targets.MNU_SOS->isChecked();
        break;
    case SettingsLine::SnapNowDelay:
        s.snapNowDelay = targets.MNU_SN_DONOT->isChecked();
        break;
    case SettingsLine::Color:
        s.color = device.color;
        break;
    case SettingsLine::Hue:
        s.hue = device.hue;
        break;
    case SettingsLine::Red:
        s.red = device.red;
        break;
    case SettingsLine::Green:
        s.green = device.green;
        break;
    case SettingsLine::Blue:
        s.blue = device.blue;
        break;
    case SettingsLine::PrinterPort:
        s.printerPort = device.printerPort;
        break;
    case SettingsLine::OptimizePalette:
        s.optimizePalette = device.optimizePalette;
        break;
    case SettingsLine::ColorDepth:
        s.colorDepth = device.colorDepth;
        break;
    }
}

} // namespace

StoredSettings collectSettings(const SettingsTargets &targets) {
    const FileNameDialog &naming = *targets.fileNameDialog;
    const Sources from{targets, targets.device->properties(), naming.namingInForce(),
                       naming.directoryPath(), *targets.intervalDialog};
    StoredSettings s;
    for (const SettingsLineRow &row : settingsLines())
        collectLine(from, s, row.line);
    return s;
}

} // namespace pixlo
