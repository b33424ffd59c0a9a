/*
 * Moves values between StoredSettings and the models by running the apply or collect function of
 * each settingsLines() row, so a line's handling is defined in its row alone.
 */
#include "settings/settings_fill.h"

#include "settings/settings_models.h"

#include <algorithm>

namespace pixlo {

void fillModels(const SettingsModels &models, const StoredSettings &settings, int lastLine) {
    for (const SettingsLineRow &row : settingsLines()) {
        if (lineNumber(row.line) > lastLine)
            break;
        row.apply(settings, models);
    }
}

StoredSettings settingsFromModels(const SettingsModels &models) {
    StoredSettings settings;
    for (const SettingsLineRow &row : settingsLines())
        row.collect(models, settings);
    return settings;
}

void collectLines(const SettingsModels &models, std::initializer_list<SettingsLine> lines,
                  StoredSettings *settings) {
    for (const SettingsLineRow &row : settingsLines()) {
        if (std::find(lines.begin(), lines.end(), row.line) != lines.end())
            row.collect(models, *settings);
    }
}

} // namespace pixlo
