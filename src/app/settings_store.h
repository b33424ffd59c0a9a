#pragma once

#include "settings/settings_line_format.h"
#include "settings/settings_models.h"

#include <QObject>
#include <QString>

class QAction;

namespace pixlo {

class CaptureDevice;
class MessagePresenter;

// How a failed Save Settings reaches the user.
enum class SaveReport {
    // A modal warning box: the user asked for the save (menu, exit).
    AskUser,
    // A notice that replaces an earlier one still on screen: the automatic
    // save after each snap of an unattended run must not pile up boxes.
    Notify,
};

// pixlo.ini in the program directory: Save Settings, and the reader that
// start-up runs once.
class SettingsStore : public QObject {
    Q_OBJECT
public:
    // models: the window's models (their device left null: the device's
    // own properties are read and written here); programDir ends in "/";
    // saveItem is "Save Settings".
    SettingsStore(const SettingsModels &models, CaptureDevice &device, const QString &programDir,
                  QAction *saveItem, MessagePresenter &messages);

    // Reads the settings file into the device and the models, which the
    // window and its dialogs show. A missing or unreadable file is kept beside it as
    // pixlo.ini.bak (when there is one) and replaced by the default file;
    // one of which no whole copy can be kept (not a regular file, too large
    // to read whole) is left as it is and the user told. A link at the name
    // that may not be followed is refused with a notice, and nothing read or
    // written. A file of an older version is saved again at once.
    void readAtStartUp();

    // Save Settings: every value as it stands at this moment, written
    // atomically (a failed write leaves the previous file whole). False, and
    // the user told as `report` says, when the file could not be written;
    // the program goes on either way.
    bool saveSettings(SaveReport report = SaveReport::AskUser);

    // The program directory's "pixlo.ini".
    QString filePath() const;

private:
    void applySettings(const StoredSettings &values, int lastLine);
    // The default file in place of an unreadable or missing one.
    void replaceWithDefaultFile(bool fileExists);

    const SettingsModels m_models;
    CaptureDevice &m_device;
    const QString m_programDir;
    MessagePresenter &m_messages;
};

} // namespace pixlo
