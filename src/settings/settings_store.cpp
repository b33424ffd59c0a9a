/*
 * Parents the store to the window, which deletes it along with its other children.
 */
#include "settings/settings_store.h"

#include "app/main_window.h"

namespace pixlo {

SettingsStore::SettingsStore(MainWindow &window) : QObject(&window), m_window(window) {}

void SettingsStore::readAtStartUp() {}

bool SettingsStore::saveSettings() {
    return true;
}

} // namespace pixlo
