/*
 * Takes a snapshot of the running program's settings as one StoredSettings value. collectSettings
 * gathers the models, the device's properties, the naming in force and the directory into a
 * Sources value, then walks settingsLines() and has collectLine copy what each line stores.
 * Options that have a model are read from it, while picture adjustments and the printer port come
 * straight from the device. Each case writes its own members and reads none of the others, so the
 * order of the rows does not affect the result.
 */
#include "settings/settings_collector.h"

#include "core/auto_event_schedule.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/source_options_model.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "settings/settings_models.h"

namespace pixlo {

namespace {

// Where the values come from.
struct Sources {
    const SettingsModels &models;
    const DeviceProperties &device;
    const naming::Naming &naming;
    // The directory as the settings keep it: an awaited one stays stored.
    const QString storedDirectory;
};

// Every line has its case: one left out does not build.
#pragma GCC diagnostic error "-Wswitch"

void collectLine(const Sources &from, StoredSettings &s, SettingsLine line) {
    const SettingsModels &models = from.models;
    const DeviceProperties &device = from.device;
    switch (line) {
    case SettingsLine::StillVideo:
        s.stillVideo = models.source->stillVideo();
        break;
    // Stored with the opposite sense: cameraInput true gives tapeInput false, and applying the
    // settings has to invert it again.
    case SettingsLine::TapeInput:
        s.tapeInput = !models.source->cameraInput();
        break;
    case SettingsLine::NoMonitor:
        s.noMonitor = models.source->noMonitor();
        break;
    case SettingsLine::JpegQuality:
        s.jpegQuality = models.output->jpegQuality();
        break;
    case SettingsLine::Interval:
        s.interval = models.run->interval();
        break;
    case SettingsLine::FileType:
        s.fileType = pictureTypeText(models.output->pictureType());
        break;
    // One line of the file carries two members, so both are set here; applySettings later selects
    // the size by its width alone.
    case SettingsLine::SnapSize:
        s.snapWidth = models.output->snapSize().width;
        s.snapHeight = models.output->snapSize().height;
        break;
    // Mode, name and counter are read from the same Naming, so the three lines describe one state
    // of the dialog.
    case SettingsLine::CounterMode:
        s.counterMode = from.naming.counterMode;
        break;
    case SettingsLine::Name:
        s.name = from.naming.name;
        break;
    case SettingsLine::Counter:
        s.counter = from.naming.counter;
        break;
    // Only directory is filled; directoryLine, which applyDirectory tries first, keeps its default
    // in a collected value.
    case SettingsLine::Directory:
        s.directory = from.storedDirectory;
        break;
    case SettingsLine::Calval:
        s.calval = models.timing->calibratedMinimum();
        break;
    case SettingsLine::ExactMode:
        s.exactMode = models.timing->isExact();
        break;
    case SettingsLine::QuickAdd:
        s.quickAdd = models.timing->isAddMode();
        break;
    case SettingsLine::AutoLoad:
        s.autoLoad = models.autoEvents->autoLoad();
        break;
    case SettingsLine::AutoSave:
        s.autoSave = models.runOptions->autoSave();
        break;
    case SettingsLine::StartOnLoad:
        s.startOnLoad = models.autoEvents->startOnLoad();
        break;
    // The time to save is asked for, the counterpart of the stored time that applySettings sets
    // without touching the time in force.
    case SettingsLine::AeStart:
        s.aeStart = models.autoEvents->startTimeToSave();
        break;
    case SettingsLine::AeStop:
        s.aeStop = models.autoEvents->stopTimeToSave();
        break;
    case SettingsLine::AePanel:
        s.aePanel = models.autoEvents->isPanelShown();
        break;
    case SettingsLine::Command:
        s.command = models.command->commandLine();
        break;
    case SettingsLine::ColorMode:
        s.colorMode = models.source->colourMode();
        break;
    // No model is consulted for the adjustments, so a change made directly on the device is what
    // gets stored.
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
        s.noDelayOnStart = models.runOptions->noDelayOnStart();
        break;
    case SettingsLine::SnapNowDelay:
        s.snapNowDelay = models.runOptions->snapNowKeepsRun();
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
    // The device has an optimizePalette and a colorDepth too, but the output model decides what is
    // stored for both.
    case SettingsLine::OptimizePalette:
        s.optimizePalette = models.output->optimizePalette();
        break;
    case SettingsLine::ColorDepth:
        s.colorDepth = models.output->colourDepth();
        break;
    }
}

} // namespace

// The device, the naming and each model read in collectLine are dereferenced without a check, so
// all of them must be set before this is called.
StoredSettings collectSettings(const SettingsModels &models) {
    const FileNameDialog &naming = *models.naming;
    // Brace initialization of this aggregate keeps a temporary bound to a reference member alive
    // as long as from itself; a constructor taking references would lose that.
    const Sources from{models, models.device->properties(), naming.namingInForce(),
                       naming.directoryPath()};
    StoredSettings s;
    for (const SettingsLineRow &row : settingsLines())
        collectLine(from, s, row.line);
    return s;
}

} // namespace pixlo
