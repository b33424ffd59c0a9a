/*
 * Holds the naming in force and passes path building on to the naming and date_time_names
 * functions. The setters store the new state before they emit, so a slot that reads the model back
 * sees the new values. The awaited directory is kept apart from the one in force: storedDirectory
 * prefers it, so saving the settings meanwhile does not lose it, and setDirectory drops it.
 */
#include "core/naming_model.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo {

// The directory stays empty until setDirectory is called; paths built before that have no
// directory part.
NamingModel::NamingModel(QObject *parent) : QObject(parent) {
    m_naming.counterMode = true;
    m_naming.name = naming::defaultName();
    m_naming.counter = naming::paddedCounter(QString());
    m_pattern = date_time_names::defaultPattern();
}

void NamingModel::setDateTimeNames(bool on, const QString &pattern) {
    // Unlike the other setters, this one stays silent when nothing changes.
    if (on == m_dateTimeMode && pattern == m_pattern)
        return;
    m_dateTimeMode = on;
    m_pattern = pattern;
    emit dateTimeNamesChanged(on, pattern);
}

void NamingModel::setFileName(bool counterMode, const QString &name, const QString &counter) {
    // The values are stored as given, without normalising or padding, so the caller passes texts
    // that already follow the naming rules.
    m_naming.counterMode = counterMode;
    m_naming.name = name;
    m_naming.counter = counter;
    emit fileNameChanged(composedFileName());
}

void NamingModel::advanceCounter(const QString &counterText) {
    m_naming = naming::withCounter(m_naming, counterText);
    emit counterChanged(m_naming.counter);
    emit fileNameChanged(composedFileName());
}

void NamingModel::setDirectory(const QString &path) {
    m_awaited.clear(); // a directory chosen replaces the awaited one
    // cleanPath resolves "." and ".." and doubled slashes: "/a/../b//" becomes "/b", then "/b/".
    m_naming.directory = naming::directoryWithSeparator(QDir::cleanPath(path));
    emit directoryChanged(m_naming.directory);
}

QString NamingModel::storedDirectory() const {
    return m_awaited.isEmpty() ? QDir::cleanPath(m_naming.directory) : m_awaited;
}

bool NamingModel::restoreAwaitedDirectory() {
    const QFileInfo info(m_awaited);
    if (m_awaited.isEmpty() || !info.isDir())
        return false;
    // A new string is passed rather than m_awaited itself: setDirectory clears m_awaited before it
    // reads its reference parameter.
    setDirectory(info.absoluteFilePath());
    return true;
}

QString NamingModel::finalFileName(const QString &type) const {
    return naming::finalFileName(m_naming, type);
}

QString NamingModel::temporaryFileName(const QString &type) const {
    return naming::temporaryFileName(m_naming, type);
}

QString NamingModel::snapFileName(const QString &type) const {
    return naming::snapFileName(m_naming, type);
}

QString NamingModel::dateTimeFileName(const QString &type, const QDateTime &at,
                                      QString *error) const {
    return dateTimeFileName(m_pattern, type, at, error);
}

QString NamingModel::dateTimeFileName(const QString &pattern, const QString &type,
                                      const QDateTime &at, QString *error) const {
    const QString name = date_time_names::formatName(pattern, at, error);
    if (name.isEmpty())
        return QString();
    // The same taken test as for counters is used, so a dangling link also pushes the name on to a
    // suffix.
    const QString path =
        date_time_names::freePath(m_naming.directory, name, type, naming::isNameTaken);
    if (path.isEmpty() && error)
        *error = tr("%1%2.%3 and every name with a suffix up to _%4 already exist.")
                     .arg(m_naming.directory, name, type)
                     .arg(date_time_names::kMaxSuffix);
    return path;
}

QString NamingModel::testFileName() const {
    return naming::testFileName(m_naming);
}

} // namespace pixlo
