#include "core/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pixlo {

namespace {

// Each try that finds the name changed under it starts again; only a
// directory where the lock file keeps being replaced runs out of them.
constexpr int kAttempts = 20;

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int openLockFile(const QByteArray &path) {
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | flags, 0644);
    // Another user's lock file can still be locked through a descriptor for
    // reading; the process id is then not written.
    if (fd < 0 && errno == EACCES)
        fd = ::open(path.constData(), O_RDONLY | flags);
    return fd;
}

} // namespace

SingleInstance::SingleInstance(const QString &programDirectory)
    : m_directory(QDir::toNativeSeparators(QDir::cleanPath(programDirectory))),
      m_lockPath(QDir(programDirectory).filePath(lockFileName())) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::lockFileName() {
    return QStringLiteral("pixlo.lock");
}

SingleInstance::Claim SingleInstance::claim() {
    m_message.clear();
    if (holds())
        return Claim::Held;
    const QByteArray path = QFile::encodeName(m_lockPath);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        struct stat named {};
        if (::lstat(path.constData(), &named) == 0 && !S_ISREG(named.st_mode)) {
            if (S_ISDIR(named.st_mode))
                return unguarded(whyNotARegularFile(named.st_mode));
            // Pixlo only ever makes a regular file here, so this one holds no
            // lock; opening it could wait (a FIFO) or lead elsewhere (a link).
            if (::unlink(path.constData()) != 0 && errno != ENOENT)
                return unguarded(qt_error_string(errno));
            continue;
        }

        FileDescriptor fd(openLockFile(path));
        if (!fd.isOpen()) {
            // Replaced or removed between the look and the open.
            if (errno == ELOOP || errno == ENXIO || errno == ENOENT)
                continue;
            return unguarded(qt_error_string(errno));
        }
        struct stat opened {};
        if (::fstat(fd.get(), &opened) != 0)
            return unguarded(qt_error_string(errno));
        if (!S_ISREG(opened.st_mode))
            continue;

        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return alreadyRunning(fd.get());
            if (errno == EINTR)
                continue;
            return unguarded(qt_error_string(errno));
        }
        // A Pixlo that was ending may have removed the file between the open
        // and the lock: the lock counts only on the file that has the name.
        if (::lstat(path.constData(), &named) != 0 || !sameFile(named, opened))
            continue;

        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd.get(), 0) == 0)
            (void)::pwrite(fd.get(), pid.constData(), size_t(pid.size()), 0);
        m_lock = std::move(fd);
        return Claim::Held;
    }
    return unguarded(QStringLiteral("it keeps being replaced"));
}

void SingleInstance::release() {
    if (!holds())
        return;
    // Removed while still locked, and only when it is still this file: a
    // Pixlo that opened it meanwhile finds the name gone once it has the
    // lock, and makes a new one.
    const QByteArray path = QFile::encodeName(m_lockPath);
    struct stat named {};
    struct stat held {};
    if (::lstat(path.constData(), &named) == 0 && ::fstat(m_lock.get(), &held) == 0 &&
        sameFile(named, held))
        ::unlink(path.constData());
    m_lock.reset();
}

SingleInstance::Claim SingleInstance::unguarded(const QString &reason) {
    m_message = QCoreApplication::translate(
                    "SingleInstance", "No lock file can be made in %1, so a second Pixlo started "
                                      "there would not be kept out.")
                    .arg(m_directory) +
                QStringLiteral("\r\r%1: %2").arg(QDir::toNativeSeparators(m_lockPath), reason);
    return Claim::Unguarded;
}

SingleInstance::Claim SingleInstance::alreadyRunning(int fd) {
    // The owner's process id, when the file holds one (it is written just
    // after the lock is taken, so it may not be there yet).
    char buffer[32] = {};
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    bool isNumber = false;
    const qint64 pid =
        got > 0 ? QByteArray(buffer, int(got)).split('\n').first().trimmed().toLongLong(&isNumber)
                : 0;
    const QString owner =
        isNumber && pid > 0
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
