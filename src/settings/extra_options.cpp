/*
 * Reads and writes the log option in its own INI file, creating a QSettings object for each call
 * instead of keeping the value.
 */
#include "settings/extra_options.h"

#include <QSettings>

namespace pixlo {

namespace {
const QString kWriteLogFile = QStringLiteral("Log/WriteLogFile");
} // namespace

ExtraOptions::ExtraOptions(const QString &programDir) : m_path(programDir + fileName()) {}

bool ExtraOptions::writeLogFile() const {
    return QSettings(m_path, QSettings::IniFormat).value(kWriteLogFile, false).toBool();
}

bool ExtraOptions::setWriteLogFile(bool on, QString *error) {
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(kWriteLogFile, on);
    // Without sync() the write would wait for the destructor, too late for status() to report a
    // failure.
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written").arg(m_path);
    return false;
}

} // namespace pixlo
