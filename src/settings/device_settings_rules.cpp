#include "settings/device_settings_rules.h"

#include "settings/settings_fill.h"
#include "settings/settings_models.h"

namespace pixlo {

PictureType storedPictureType(const QString &text) {
    return pictureTypeNamed(text).value_or(PictureType::Pcx);
}

DeviceProperties devicePropertiesFromSettings(const StoredSettings &settings, int lastLine,
                                              DeviceProperties before) {
    SettingsModels deviceOnly;
    deviceOnly.device = &before;
    fillModels(deviceOnly, settings, lastLine);
    return before;
}

SaveRequest saveFromSettings(const StoredSettings &settings, int lastLine, SaveRequest before) {
    OutputOptions output;
    output.setPictureType(before.type);
    output.setJpegQuality(before.jpegQuality);
    SettingsModels outputOnly;
    outputOnly.output = &output;
    fillModels(outputOnly, settings, lastLine);
    before.type = output.pictureType();
    before.jpegQuality = output.jpegQuality();
    return before;
}

} // namespace pixlo
