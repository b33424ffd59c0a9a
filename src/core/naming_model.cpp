#include "core/naming_model.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo {

NamingModel::NamingModel(QObject *parent) : QObject(parent) {
    m_naming.counterMode = true;
    m_naming.name = naming::defaultName();
    m_naming.counter = naming::paddedCounter(QString());
}

void NamingModel::setFileName(bool counterMode, const QString &name, const QString &counter) {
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
    m_naming.directory = naming::directoryWithSeparator(QDir::cleanPath(path));
    emit directoryChanged(m_naming.directory);
}

bool NamingModel::restoreAwaitedDirectory() {
    const QFileInfo info(m_awaited);
    if (m_awaited.isEmpty() || !info.isDir())
        return false;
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

QString NamingModel::testFileName() const {
    return naming::testFileName(m_naming);
}

} // namespace pixlo
