#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// pixlo.ini in the program directory: Save Settings, and the reader that
// start-up runs once.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(MainWindow &window);

    void readAtStartUp();
    // Save Settings; false (and the user told) when the file could not be written.
    bool saveSettings();

private:
    MainWindow &m_window;
};

} // namespace pixlo
