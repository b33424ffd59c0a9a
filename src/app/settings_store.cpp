#include "app/settings_store.h"

#include "windows/message_presenter.h"
#include "core/naming_model.h"
#include "device/capture_device.h"
#include "settings/device_settings_rules.h"
#include "settings/settings_fill.h"
#include "settings/settings_format.h"
#include "text/program_version.h"

#include <QAction>

namespace pixlo {

namespace {

const QString kSaveTitle = QStringLiteral("Save Settings");
const QString kFileTitle = QStringLiteral("Pixlo Settings");

} // namespace

SettingsStore::SettingsStore(const SettingsModels &models, CaptureDevice &device,
                             const QString &programDir, QAction *saveItem,
                             MessagePresenter &messages)
    : m_models(models), m_device(device), m_programDir(programDir), m_messages(messages) {
    connect(saveItem, &QAction::triggered, this, [this] { saveSettings(); });
}

QString SettingsStore::filePath() const {
    return m_programDir + QStringLiteral("pixlo.ini");
}

void SettingsStore::readAtStartUp() {
    const SettingsFileContent content = readSettingsFile(filePath());
    if (content.refusedLink) {
        // Someone else may have made the link, or chosen where it leads:
        // neither it nor its end is touched.
        m_messages.notify(kFileTitle,
                          tr("%1.\r\rSettings are kept through a link only when the link, the "
                             "file it leads to and the program directory are yours and no one "
                             "else can write into the directory. Nothing was read or written: "
                             "Pixlo goes on with its start-up settings.")
                              .arg(content.error));
        return;
    }
    if (!content.read) {
        replaceWithDefaultFile(!content.missing);
        return;
    }

    const SettingsReadResult read = readSettings(content.bytes, programVersionCaption());
    applySettings(read.values, read.lastLineApplied);
    if (!read.complete) {
        replaceWithDefaultFile(true);
        return;
    }
    // A file of an older version gets the current header and all its lines.
    if (read.rewrite)
        saveSettings(SaveReport::Notify);
}

void SettingsStore::applySettings(const StoredSettings &values, int lastLine) {
    // The device first: the models' changes, which the device follows, then
    // find it with every stored value.
    m_device.setProperties(devicePropertiesFromSettings(values, lastLine, m_device.properties()));
    SettingsModels models = m_models;
    models.device = nullptr;
    models.programDirectory = m_programDir;
    fillModels(models, values, lastLine);

    const NamingModel &naming = *m_models.naming;
    if (lastLine < lineNumber(SettingsLine::Directory) || naming.awaitedDirectory().isEmpty())
        return;
    m_messages.notify(QStringLiteral("Pixlo"),
                      tr("The output directory\r%1\ris not available (is its disk mounted?).\r\r"
                         "Until it is, pictures are saved in\r%2\r\rThe settings keep %1 until "
                         "another directory is chosen with File / Set FileName.")
                          .arg(naming.awaitedDirectory(), naming.directory()));
}

void SettingsStore::replaceWithDefaultFile(bool fileExists) {
    // Nothing is shown when the file was merely missing or unreadable; only a
    // file that cannot be written is worth telling, since no save will work.
    const QString path = filePath();
    QString error;
    if (fileExists && !keepUnreadableFile(path, &error)) {
        // Without a copy the user's file stays as it is rather than be lost.
        m_messages.notify(
            kFileTitle,
            tr("The settings file could not be read, and no copy of it could be kept:\r%1\r\r"
               "The file was left as it is.")
                .arg(error));
        return;
    }
    if (!writeSettingsFileAtomically(path, defaultSettingsFile(programVersionCaption()), &error))
        m_messages.notify(kFileTitle,
                          tr("The default settings file could not be written:\r%1").arg(error));
}

bool SettingsStore::saveSettings(SaveReport report) {
    DeviceProperties device = m_device.properties();
    SettingsModels models = m_models;
    models.device = &device;
    const QByteArray bytes = formatSettings(settingsFromModels(models), programVersionCaption());
    QString error;
    if (writeSettingsFileAtomically(filePath(), bytes, &error))
        return true;

    const QString text =
        tr("The settings could not be saved.\r\r%1\r\rThe settings file was not changed.")
            .arg(error);
    if (report == SaveReport::Notify)
        m_messages.notify(kSaveTitle, text);
    else
        m_messages.ask(QMessageBox::Warning, kSaveTitle, text, QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

} // namespace pixlo
