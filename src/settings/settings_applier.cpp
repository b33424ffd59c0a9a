#include "settings/settings_applier.h"

#include "app/message_presenter.h"
#include "app/post_snap_command.h"
#include "app/snap_now_button.h"
#include "core/run_state.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "options/source_options.h"
#include "schedule/auto_events.h"
#include "schedule/interval_dialog.h"
#include "settings/device_settings_rules.h"
#include "settings/settings_targets.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace pixlo {

namespace {

// The whole line first, as the writer wrote it, so that a path with a comma
// in it is not mistaken for the shorter path before the comma; the field
// second. A directory that is not there (a disk not mounted) leaves the
// start-up directory in force and is awaited: the user is told, and the
// settings keep it until another directory is picked. It is no reason to
// give up the other settings.
void applyDirectory(const SettingsTargets &targets, const StoredSettings &s) {
    if (s.directory.isEmpty())
        return;
    FileNameDialog &naming = *targets.fileNameDialog;
    if (naming.selectStoredDirectory(s.directoryLine))
        return;
    if (s.directory != s.directoryLine && naming.selectStoredDirectory(s.directory))
        return;
    naming.awaitStoredDirectory(s.directoryLine);
    targets.messages->notify(
        QStringLiteral("Pixlo"),
        QObject::tr("The output directory\r%1\ris not available (is its disk mounted?).\r\r"
                    "Until it is, pictures are saved in\r%2\r\rThe settings keep %1 until "
                    "another directory is chosen with File / Set FileName.")
            .arg(s.directoryLine, naming.filepath()));
}

// Every line has its case: one left out does not build.
#pragma GCC diagnostic error "-Wswitch"

// The device has its values already (devicePropertiesFromSettings); the
// menus and options are brought into step with them here, through the
// operations a user would run.
void applyLine(const SettingsTargets &targets, const StoredSettings &s, SettingsLine line,
               const DeviceProperties &device) {
    SourceOptions &source = *targets.sourceOptions;
    switch (line) {
    case SettingsLine::StillVideo:
        if (device.stillVideo)
            source.clickStillVideo();
        else
            source.clickMovingVideo();
        break;
    case SettingsLine::TapeInput:
        if (device.cameraInput)
            source.clickCameraInput();
        else
            source.clickTapeInput();
        break;
    case SettingsLine::NoMonitor:
        targets.no_monitor->setChecked(device.monitorConnected == 0);
        break;
    case SettingsLine::JpegQuality:
        targets.JPG_QU->setText(s.jpegQualityText);
        break;
    case SettingsLine::Interval:
        targets.run->setInterval(s.interval);
        break;
    case SettingsLine::FileType:
        targets.fileTypeMenu->selectType(storedPictureType(s.fileType));
        break;
    case SettingsLine::SnapSize:
        targets.fileTypeMenu->selectSize(device.snapWidth);
        break;
    case SettingsLine::CounterMode:
    case SettingsLine::Name:
        break; // the naming is applied with its counter
    case SettingsLine::Counter:
        targets.fileNameDialog->applyStoredNaming(s.counterMode ? 1 : 0, s.name,
                                                  numericValue(s.counter));
        break;
    case SettingsLine::Directory:
        applyDirectory(targets, s);
        break;
    case SettingsLine::Calval:
        targets.intervalDialog->setCalvalText(s.calval);
        break;
    case SettingsLine::ExactMode:
        targets.intervalDialog->setExactMode(s.exactMode);
        break;
    case SettingsLine::QuickAdd:
        targets.intervalDialog->setAddMode(s.quickAdd);
        break;
    // The three options run their click effects when their value changes.
    case SettingsLine::AutoLoad:
        targets.ae_autoload->setChecked(s.autoLoad);
        break;
    case SettingsLine::AutoSave:
        targets.ae_autosave->setChecked(s.autoSave);
        break;
    case SettingsLine::StartOnLoad:
        targets.ae_autostart->setChecked(s.startOnLoad);
        break;
    // The times wait for LOAD TIMES; the boxes stay as they are.
    case SettingsLine::AeStart:
        targets.autoEvents->setStoredStartTime(s.aeStart);
        break;
    case SettingsLine::AeStop:
        targets.autoEvents->setStoredStopTime(s.aeStop);
        break;
    case SettingsLine::AePanel:
        // The check mark alone: start-up sets the width from it afterwards.
        targets.AE->setChecked(s.aePanel);
        break;
    case SettingsLine::Command:
        targets.postSnapCommand->setCommandLine(s.command);
        break;
    case SettingsLine::ColorMode:
        targets.MNU_BW->setChecked(!device.colorMode);
        break;
    // The device's alone: applied with its properties.
    case SettingsLine::Brightness:
    case SettingsLine::Contrast:
    case SettingsLine::PictureLevel:
    case SettingsLine::Sharpness:
    case SettingsLine::Color:
    case SettingsLine::Hue:
    case SettingsLine::Red:
    case SettingsLine::Green:
    case SettingsLine::Blue:
    case SettingsLine::PrinterPort:
    case SettingsLine::OptimizePalette:
    case SettingsLine::ColorDepth:
        break;
    case SettingsLine::NoDelayOnStart:
        targets.MNU_SOS->setChecked(s.noDelayOnStart);
        break;
    case SettingsLine::SnapNowDelay:
        if (s.snapNowDelay)
            targets.snapNow->selectDelayOption();
        else
            targets.snapNow->selectStopOption();
        break;
    }
}

} // namespace

void applySettings(const SettingsTargets &targets, const StoredSettings &settings, int lastLine) {
    DeviceProperties &device = targets.device->properties();
    device = devicePropertiesFromSettings(settings, lastLine, device);
    for (const SettingsLineRow &row : settingsLines()) {
        if (lineNumber(row.line) > lastLine)
            break;
        applyLine(targets, settings, row.line, device);
    }
}

} // namespace pixlo
