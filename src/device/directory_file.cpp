/*
 * Opens files at names where others may swap what stands there, and reads them up to a limit. Both
 * public open functions go through openRegular, which looks at the name with lstat, opens it
 * without following a link, then checks the descriptor itself, so the final answer concerns the
 * file actually held. Failures come back as an OpenOutcome, an empty string, false or -1, with the
 * words in *reason unless that pointer is null. The remaining functions judge whether a link may
 * be followed and open directories.
 */
#include "device/directory_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace pixlo {

// reset closes the descriptor held before, and release leaves other at -1, so only one object
// closes each descriptor.
FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

int FileDescriptor::release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void FileDescriptor::reset(int fd) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

// A link shows up here only with a mode from lstat or the constant passed by openRefused; fstat
// describes what was opened, not the name.
QString whyNotARegularFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("it is a directory");
    if (S_ISLNK(mode))
        return QStringLiteral("it is a symbolic link, which is not followed");
    return QStringLiteral("it is not a regular file");
}

namespace {

OpenOutcome systemRefused(QString *reason, int error) {
    if (reason)
        *reason = qt_error_string(error);
    return OpenOutcome::Failed;
}

OpenOutcome notRegular(QString *reason, mode_t mode) {
    if (reason)
        *reason = whyNotARegularFile(mode);
    return OpenOutcome::Refused;
}

// What open() said when what stood at the name was not what lstat() saw a
// moment before: it was replaced in between.
OpenOutcome openRefused(QString *reason, int error) {
    switch (error) {
    case ELOOP:
        // Only the type bits are looked at, so the bare constant serves as a mode.
        return notRegular(reason, S_IFLNK);
    case EISDIR:
        return notRegular(reason, S_IFDIR);
    case ENXIO: // a FIFO that no one reads, opened for writing without waiting
        return notRegular(reason, S_IFIFO);
    default:
        return systemRefused(reason, error);
    }
}

// Opens path with flags (O_NOFOLLOW and O_NONBLOCK added) when lstat() finds
// a regular file there, or nothing and flags create one; then checks that
// what was opened is a regular file.
OpenOutcome openRegular(const QString &path, int flags, FileDescriptor *fd, QString *reason,
                        struct stat *status) {
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0) {
        if (errno != ENOENT)
            return systemRefused(reason, errno);
        // With O_CREAT an absent name is no error: control falls through to open, which creates
        // the file.
        if (!(flags & O_CREAT)) {
            if (reason)
                *reason = qt_error_string(ENOENT);
            return OpenOutcome::Missing;
        }
    } else if (!S_ISREG(seen.st_mode)) {
        // A device is not even opened: opening one may act on it.
        return notRegular(reason, seen.st_mode);
    }

    // From here the object owns the descriptor, so every early return closes it. O_NONBLOCK
    // matters if a FIFO took the file's place after lstat: a plain open could wait for its other
    // end.
    FileDescriptor opened(
        ::open(name.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!opened.isOpen()) {
        const int error = errno;
        // ENOENT at this point means that the file went away after lstat or, when creating, that
        // the directory is absent.
        if (error != ENOENT)
            return openRefused(reason, error);
        if (reason)
            *reason = qt_error_string(ENOENT);
        return OpenOutcome::Missing;
    }
    struct stat now {};
    if (::fstat(opened.get(), &now) != 0)
        return systemRefused(reason, errno);
    if (!S_ISREG(now.st_mode))
        return notRegular(reason, now.st_mode);
    // F_SETFL replaces the whole set of status flags, so they are read first; O_APPEND thus
    // survives the clearing of O_NONBLOCK.
    const int statusFlags = ::fcntl(opened.get(), F_GETFL);
    if (statusFlags >= 0)
        (void)::fcntl(opened.get(), F_SETFL, statusFlags & ~O_NONBLOCK);
    // *status and *fd are written only after every check has passed; on other outcomes they keep
    // what they held.
    if (status)
        *status = now;
    *fd = std::move(opened);
    return OpenOutcome::Opened;
}

} // namespace

OpenOutcome openRegularForReading(const QString &path, FileDescriptor *fd, QString *reason,
                                  struct stat *status) {
    return openRegular(path, O_RDONLY, fd, reason, status);
}

OpenOutcome openRegularForAppending(const QString &path, FileDescriptor *fd, QString *reason,
                                    struct stat *status) {
    return openRegular(path, O_WRONLY | O_APPEND | O_CREAT, fd, reason, status);
}

// Reading begins at the descriptor's current offset, which is the start only if nothing has been
// read from it yet.
bool readUpTo(int fd, qint64 maxBytes, QByteArray *bytes, QString *reason) {
    bytes->clear();
    constexpr qint64 kChunk = 64 * 1024;
    while (bytes->size() < maxBytes) {
        // A limit of 100000 asks for 65536 bytes first and, if they all come, for 34464 next.
        const qint64 want = qMin(kChunk, maxBytes - bytes->size());
        const int had = bytes->size();
        bytes->resize(had + int(want));
        const ssize_t got = ::read(fd, bytes->data() + had, size_t(want));
        if (got < 0) {
            bytes->resize(had);
            if (errno == EINTR)
                continue;
            if (reason)
                *reason = qt_error_string(errno);
            // What earlier rounds read stays in *bytes, so false does not mean that it is empty.
            return false;
        }
        bytes->resize(had + int(got));
        if (got == 0)
            break;
    }
    return true;
}

OpenOutcome readSmallRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes,
                                 QString *reason) {
    FileDescriptor fd;
    struct stat status {};
    const OpenOutcome opened = openRegularForReading(path, &fd, reason, &status);
    // *bytes is not touched on this path, whereas a file found too large leaves it empty.
    if (opened != OpenOutcome::Opened)
        return opened;
    const auto tooLarge = [&] {
        if (reason)
            *reason = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        bytes->clear();
        return OpenOutcome::Refused;
    };
    if (status.st_size > maxBytes)
        return tooLarge();
    // One byte more than allowed shows a file that has grown meanwhile.
    if (!readUpTo(fd.get(), maxBytes + 1, bytes, reason))
        return OpenOutcome::Failed;
    // With a limit of 10, a file that grew from 10 to 12 bytes after fstat yields 11 here and is
    // refused.
    if (bytes->size() > maxBytes)
        return tooLarge();
    return OpenOutcome::Opened;
}

QString followableLinkTarget(const QString &linkPath, QString *reason) {
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QString();
    };
    const QByteArray link = QFile::encodeName(linkPath);
    const uid_t user = ::geteuid();
    struct stat status {};
    // lstat describes the link itself; stat would give the owner of the file behind it.
    if (::lstat(link.constData(), &status) != 0)
        return refuse(qt_error_string(errno));
    if (!S_ISLNK(status.st_mode))
        return refuse(QStringLiteral("it is not a symbolic link"));
    if (status.st_uid != user)
        return refuse(QStringLiteral("the link belongs to another user"));

    const QString directory = QFileInfo(linkPath).absolutePath();
    // Here stat is right: the directory may itself be reached through a link, and the real one's
    // owner and mode count.
    if (::stat(QFile::encodeName(directory).constData(), &status) != 0)
        return refuse(qt_error_string(errno));
    if (status.st_uid != user)
        return refuse(QStringLiteral("the directory %1 belongs to another user").arg(directory));
    if (status.st_mode & S_IWOTH)
        return refuse(QStringLiteral("others can write into the directory %1").arg(directory));

    char resolved[PATH_MAX];
    // realpath follows the whole chain of links, so the checks below apply to its final end and
    // not to a link in between.
    if (!::realpath(link.constData(), resolved))
        return refuse(errno == ENOENT ? QStringLiteral("it leads to nothing")
                                      : qt_error_string(errno));
    // The resolved path has no links left, so lstat sees the file; a link put there since then
    // fails the next check.
    if (::lstat(resolved, &status) != 0)
        return refuse(qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("it leads to what is not a regular file"));
    if (status.st_uid != user)
        return refuse(QStringLiteral("the file it leads to belongs to another user"));
    return QFile::decodeName(resolved);
}

QByteArray directoryPathWithoutSlash(const QString &directory) {
    QByteArray path = QFile::encodeName(directory);
    // "/data//" becomes "/data", while "/" stays as it is because the last character is never
    // removed.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// The descriptor is returned as a plain int, so the caller has to close it.
int openDirectory(const QString &directory, QString *reason) {
    const int fd = ::open(directoryPathWithoutSlash(directory).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && reason)
        *reason =
            QStringLiteral("%1 cannot be opened: %2").arg(directory, directoryOpenError(errno));
    return fd;
}

QString directoryOpenError(int error) {
    // A link refused by O_NOFOLLOW gives ELOOP, but together with O_DIRECTORY it can give ENOTDIR,
    // so both get the same words.
    return error == ELOOP || error == ENOTDIR ? QStringLiteral("it is not a directory but a link")
                                              : qt_error_string(error);
}

} // namespace pixlo
