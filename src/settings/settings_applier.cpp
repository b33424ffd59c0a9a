#include "settings/settings_applier.h"

#include "app/message_presenter.h"
#include "app/post_snap_command.h"
#include "app/snap_now_button.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "options/source_options.h"
#include "schedule/auto_events.h"
#include "schedule/interval_dialog.h"
#include "settings/settings_targets.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace pixlo {

namespace {

// Targa is selected at once; any other text selects PCX first, and then its
// own type when it names one exactly: a misspelt type ("jpg") still leaves a
// valid one selected.
void applyFileType(FileTypeMenu &menu, const QString &text) {
    const std::optional<PictureType> type = pictureTypeNamed(text);
    if (type == PictureType::Tga) {
        menu.selectType(*type);
        return;
    }
    menu.selectType(PictureType::Pcx);
    if (type && *type != PictureType::Pcx)
        menu.selectType(*type);
}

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

void applyLine(const SettingsTargets &targets, const StoredSettings &s, SettingsLine line) {
    DeviceProperties &device = targets.device->properties();
    SourceOptions &source = *targets.sourceOptions;
    switch (line) {
    case SettingsLine::StillVideo:
        if (s.stillVideo)
            source.clickStillVideo();
        else
            source.clickMovingVideo();
        break;
    case SettingsLine::TapeInput:
        if (s.tapeInput)
            source.clickTapeInput();
        else
            source.clickCameraInput();
        break;
    case SettingsLine::NoMonitor:
        targets.no_monitor->setChecked(s.noMonitor);
        device.monitorConnected = s.noMonitor ? 0 : 1;
        break;
    case SettingsLine::JpegQuality:
        targets.JPG_QU->setText(s.jpegQualityText);
        device.jpegQuality = s.jpegQuality;
        break;
    case SettingsLine::Interval:
        targets.interval->setText(s.interval);
        break;
    case SettingsLine::FileType:
        applyFileType(*targets.fileTypeMenu, s.fileType);
        break;
    case SettingsLine::SnapSize:
        // Any width but the five sizes' leaves the size as it is.
        targets.fileTypeMenu->selectSize(s.snapWidth);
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
        device.colorMode = s.colorMode;
        targets.MNU_BW->setChecked(!device.colorMode);
        break;
    case SettingsLine::Brightness:
        device.brightness = s.brightness;
        break;
    case SettingsLine::Contrast:
        device.contrast = s.contrast;
        break;
    case SettingsLine::PictureLevel:
        device.pictureLevel = s.pictureLevel;
        break;
    case SettingsLine::Sharpness:
        device.sharpness = s.sharpness;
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
    case SettingsLine::Color:
        device.color = s.color;
        break;
    case SettingsLine::Hue:
        device.hue = s.hue;
        break;
    case SettingsLine::Red:
        device.red = s.red;
        break;
    case SettingsLine::Green:
        device.green = s.green;
        break;
    case SettingsLine::Blue:
        device.blue = s.blue;
        break;
    case SettingsLine::PrinterPort:
        if (s.printerPort)
            device.printerPort = *s.printerPort;
        break;
    case SettingsLine::OptimizePalette:
        device.optimizePalette = s.optimizePalette;
        break;
    case SettingsLine::ColorDepth:
        device.colorDepth = s.colorDepth;
        break;
    }
}

} // namespace

void applySettings(const SettingsTargets &targets, const StoredSettings &settings, int lastLine) {
    for (const SettingsLineRow &row : settingsLines()) {
        if (lineNumber(row.line) > lastLine)
            break;
        applyLine(targets, settings, row.line);
    }
}

} // namespace pixlo
