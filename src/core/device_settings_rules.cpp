/*
 * Lays the values of a settings file over the device properties and the save request the caller
 * already holds. Both public functions take the last line that counts, and what belongs to a later
 * line keeps its former value. One switch says which property each line sets; the picture type and
 * the JPEG quality go to the save request instead.
 */
#include "core/device_settings_rules.h"

namespace pixlo {

// A name that is not known falls back to PCX, so a damaged line still gives a usable type.
PictureType storedPictureType(const QString &text) {
    return pictureTypeNamed(text).value_or(PictureType::Pcx);
}

namespace {

// Every line has its case: one left out does not build.
#pragma GCC diagnostic error "-Wswitch"

void applyLine(const StoredSettings &s, SettingsLine line, DeviceProperties &device) {
    switch (line) {
    case SettingsLine::StillVideo:
        device.stillVideo = s.stillVideo ? 1 : 0;
        break;
    case SettingsLine::TapeInput:
        // The stored flag means tape and the device's means camera, so it is turned round; the
        // monitor flag below is reversed in the same way.
        device.cameraInput = !s.tapeInput;
        break;
    case SettingsLine::NoMonitor:
        device.monitorConnected = s.noMonitor ? 0 : 1;
        break;
    case SettingsLine::SnapSize:
        // Only the width is stored, and the height comes with the size found for it. A width that
        // matches no size leaves both as they were.
        if (const std::optional<SnapSize> size = snapSizeOfWidth(s.snapWidth)) {
            device.snapWidth = size->width;
            device.snapHeight = size->height;
        }
        break;
    case SettingsLine::ColorMode:
        device.colorMode = s.colorMode;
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
        // Without a port in the settings the device keeps the one it had.
        if (s.printerPort)
            device.printerPort = *s.printerPort;
        break;
    case SettingsLine::OptimizePalette:
        device.optimizePalette = s.optimizePalette;
        break;
    case SettingsLine::ColorDepth:
        device.colorDepth = s.colorDepth;
        break;
    // The window's own lines: nothing of the device. The picture type and
    // the JPEG quality come with each save, from the output options.
    case SettingsLine::JpegQuality:
    case SettingsLine::FileType:
    case SettingsLine::Interval:
    case SettingsLine::CounterMode:
    case SettingsLine::Name:
    case SettingsLine::Counter:
    case SettingsLine::Directory:
    case SettingsLine::Calval:
    case SettingsLine::ExactMode:
    case SettingsLine::QuickAdd:
    case SettingsLine::AutoLoad:
    case SettingsLine::AutoSave:
    case SettingsLine::StartOnLoad:
    case SettingsLine::AeStart:
    case SettingsLine::AeStop:
    case SettingsLine::AePanel:
    case SettingsLine::Command:
    case SettingsLine::NoDelayOnStart:
    case SettingsLine::SnapNowDelay:
        break;
    }
}

} // namespace

DeviceProperties devicePropertiesFromSettings(const StoredSettings &settings, int lastLine,
                                              DeviceProperties before) {
    for (const SettingsLineRow &row : settingsLines()) {
        // Stopping at the first row past the end relies on settingsLines() being in ascending line
        // order; a row out of place would cut off those after it.
        if (lineNumber(row.line) > lastLine)
            break;
        // The parameter is a copy, so the caller's own properties change only if it stores the
        // result.
        applyLine(settings, row.line, before);
    }
    return before;
}

SaveRequest saveFromSettings(const StoredSettings &settings, int lastLine, SaveRequest before) {
    if (lastLine >= lineNumber(SettingsLine::JpegQuality))
        before.jpegQuality = settings.jpegQuality;
    // A type line that was read but names no known type gives PCX here, not the type the request
    // had before.
    if (lastLine >= lineNumber(SettingsLine::FileType))
        before.type = storedPictureType(settings.fileType);
    return before;
}

} // namespace pixlo
