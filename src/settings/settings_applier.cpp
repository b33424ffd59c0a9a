#include "settings/settings_applier.h"

#include "windows/message_presenter.h"
#include "core/auto_event_schedule.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/source_options_model.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "core/device_settings_rules.h"
#include "settings/settings_models.h"
#include "text/numeric_text.h"

namespace pixlo {

namespace {

// The whole line first, as the writer wrote it, so that a path with a comma
// in it is not mistaken for the shorter path before the comma; the field
// second. A directory that is not there (a disk not mounted) leaves the
// start-up directory in force and is awaited: the user is told, and the
// settings keep it until another directory is picked. It is no reason to
// give up the other settings.
void applyDirectory(const SettingsModels &to, const StoredSettings &s) {
    if (s.directory.isEmpty())
        return;
    FileNameDialog &naming = *to.naming;
    if (naming.selectStoredDirectory(s.directoryLine))
        return;
    if (s.directory != s.directoryLine && naming.selectStoredDirectory(s.directory))
        return;
    naming.awaitStoredDirectory(s.directoryLine);
    to.messages->notify(
        QStringLiteral("Pixlo"),
        QObject::tr("The output directory\r%1\ris not available (is its disk mounted?).\r\r"
                    "Until it is, pictures are saved in\r%2\r\rThe settings keep %1 until "
                    "another directory is chosen with File / Set FileName.")
            .arg(s.directoryLine, naming.filepath()));
}

// Every line has its case: one left out does not build.
#pragma GCC diagnostic error "-Wswitch"

// The device has its values already (devicePropertiesFromSettings); the
// models are brought into step with them here, so that their side effects
// follow.
void applyLine(const SettingsModels &to, const StoredSettings &s, SettingsLine line,
               const DeviceProperties &device) {
    switch (line) {
    case SettingsLine::StillVideo:
        to.source->setStillVideo(device.stillVideo != 0);
        break;
    case SettingsLine::TapeInput:
        to.source->setCameraInput(device.cameraInput);
        break;
    case SettingsLine::NoMonitor:
        to.source->setNoMonitor(device.monitorConnected == 0);
        break;
    case SettingsLine::JpegQuality:
        to.output->setJpegQuality(s.jpegQuality);
        break;
    case SettingsLine::Interval:
        to.run->setInterval(s.interval);
        break;
    case SettingsLine::FileType:
        to.output->setPictureType(storedPictureType(s.fileType));
        break;
    case SettingsLine::SnapSize:
        to.output->selectSnapSize(device.snapWidth);
        break;
    case SettingsLine::CounterMode:
    case SettingsLine::Name:
        break; // the naming is applied with its counter
    case SettingsLine::Counter:
        to.naming->applyStoredNaming(s.counterMode ? 1 : 0, s.name, numericValue(s.counter));
        break;
    case SettingsLine::Directory:
        applyDirectory(to, s);
        break;
    case SettingsLine::Calval:
        to.timing->setCalibratedMinimum(s.calval);
        break;
    case SettingsLine::ExactMode:
        to.timing->setExact(s.exactMode);
        break;
    case SettingsLine::QuickAdd:
        to.timing->setAddMode(s.quickAdd);
        break;
    case SettingsLine::AutoLoad:
        to.autoEvents->setAutoLoad(s.autoLoad);
        break;
    case SettingsLine::AutoSave:
        to.runOptions->setAutoSave(s.autoSave);
        break;
    case SettingsLine::StartOnLoad:
        to.autoEvents->setStartOnLoad(s.startOnLoad);
        break;
    // The times wait for LOAD TIMES; the times in force stay as they are.
    case SettingsLine::AeStart:
        to.autoEvents->setStoredStartTime(s.aeStart);
        break;
    case SettingsLine::AeStop:
        to.autoEvents->setStoredStopTime(s.aeStop);
        break;
    case SettingsLine::AePanel:
        // Start-up sets the window's width from it afterwards.
        to.autoEvents->setPanelShown(s.aePanel);
        break;
    case SettingsLine::Command:
        to.command->setCommandLine(s.command);
        break;
    case SettingsLine::ColorMode:
        to.source->setColourMode(device.colorMode);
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
        break;
    case SettingsLine::OptimizePalette:
        to.output->setOptimizePalette(device.optimizePalette);
        break;
    case SettingsLine::ColorDepth:
        to.output->setColourDepth(device.colorDepth);
        break;
    case SettingsLine::NoDelayOnStart:
        to.runOptions->setNoDelayOnStart(s.noDelayOnStart);
        break;
    case SettingsLine::SnapNowDelay:
        to.runOptions->setSnapNowKeepsRun(s.snapNowDelay);
        break;
    }
}

} // namespace

void applySettings(const SettingsModels &to, const StoredSettings &settings, int lastLine) {
    // A copy: the models write the device as they change, before every line
    // is applied.
    const DeviceProperties device =
        devicePropertiesFromSettings(settings, lastLine, to.device->properties());
    to.device->setProperties(device);
    for (const SettingsLineRow &row : settingsLines()) {
        if (lineNumber(row.line) > lastLine)
            break;
        applyLine(to, settings, row.line, device);
    }
}

} // namespace pixlo
