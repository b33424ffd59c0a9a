#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDir>

namespace pixlo {

SingleInstance::SingleInstance(const QString &programDirectory)
    : m_directory(QDir::toNativeSeparators(QDir::cleanPath(programDirectory))),
      m_lock(QDir(programDirectory).filePath(lockFileName())) {
    // The owner's process id alone decides whether a lock is stale. An age
    // limit would let a second program take the directory from a first one
    // that has merely been running for a while.
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::lockFileName() {
    return QStringLiteral("pixlo.lock");
}

SingleInstance::Claim SingleInstance::claim() {
    m_message.clear();
    if (m_lock.tryLock(0))
        return Claim::Held;

    if (m_lock.error() != QLockFile::LockFailedError) {
        m_message =
            QCoreApplication::translate(
                "SingleInstance", "No lock file can be made in %1, so a second Pixlo started there "
                                  "would not be kept out.")
                .arg(m_directory);
        return Claim::Unguarded;
    }
    qint64 pid = 0;
    QString hostName;
    QString application;
    const QString owner =
        m_lock.getLockInfo(&pid, &hostName, &application)
            ? QCoreApplication::translate("SingleInstance", " (process %1)").arg(pid)
            : QString();
    m_message = QCoreApplication::translate(
                    "SingleInstance",
                    "Pixlo is already running in %1%2.\r\r"
                    "Only one Pixlo can run in a program directory at a time: a second one "
                    "would write over the pictures and settings of the first.")
                    .arg(m_directory, owner);
    return Claim::AlreadyRunning;
}

} // namespace pixlo
