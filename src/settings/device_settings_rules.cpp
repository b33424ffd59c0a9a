/*
 * Derives device values from stored settings, using the same line-by-line fill as the other
 * models.
 */
#include "settings/device_settings_rules.h"

#include "settings/settings_fill.h"
#include "settings/settings_models.h"

namespace pixlo {

PictureType storedPictureType(const QString &text) {
    return pictureTypeNamed(text).value_or(PictureType::Pcx);
}

DeviceProperties devicePropertiesFromSettings(const StoredSettings &settings, int lastLine,
                                              DeviceProperties before) {
    // before is the function's own copy, so filling it leaves the caller's properties unchanged.
    SettingsModels deviceOnly;
    deviceOnly.device = &before;
    fillModels(deviceOnly, settings, lastLine);
    return before;
}

} // namespace pixlo
