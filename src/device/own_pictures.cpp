/*
 * Stamps, lists and removes pictures through a directory descriptor opened for each call, with
 * names looked up relative to it, so a path changed midway cannot lead the call elsewhere. Every
 * picture found is recorded with its inode, and removal compares that inode again before
 * unlinking.
 */
#include "device/own_pictures.h"

#include "device/directory_file.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

namespace {

// Whole milliseconds, the rest cut off: 12 s and 345678901 ns give 12345.
qint64 modifiedMs(const struct stat &status) {
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
}

qint64 nanoseconds(const struct timespec &time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool stampOf(int directoryFd, DirectoryStamp *stamp) {
    struct stat status {};
    if (::fstat(directoryFd, &status) != 0)
        return false;
    *stamp = {quint64(status.st_dev), quint64(status.st_ino), nanoseconds(status.st_mtim)};
    return true;
}

// Reads errno, so it must run before another call, such as close(), can overwrite it.
QString unreadable(const QString &directory) {
    return QStringLiteral("%1 cannot be read: %2").arg(directory, qt_error_string(errno));
}

} // namespace

bool stampDirectory(const QString &directory, DirectoryStamp *stamp, QString *reason) {
    const int directoryFd = openDirectory(directory, reason);
    if (directoryFd < 0)
        return false;
    const bool stamped = stampOf(directoryFd, stamp);
    if (!stamped && reason)
        *reason = unreadable(directory);
    ::close(directoryFd);
    return stamped;
}

// On failure neither *picture nor *changedNs is written. The inode's change time is used because
// linking a file moves it, while the modification time stays that of the last write.
bool statOwnPicture(const QString &directory, const QString &name, StoredPicture *picture,
                    qint64 *changedNs) {
    const int directoryFd = openDirectory(directory, nullptr);
    if (directoryFd < 0)
        return false;
    struct stat status {};
    // A link is looked at as itself here and so fails S_ISREG.
    const bool regular = ::fstatat(directoryFd, QFile::encodeName(name).constData(), &status,
                                   AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(status.st_mode);
    ::close(directoryFd);
    if (!regular)
        return false;
    *picture = {name, qint64(status.st_size), modifiedMs(status), quint64(status.st_ino)};
    *changedNs = nanoseconds(status.st_ctim);
    return true;
}

bool scanOwnPictures(const QString &directory, const QString &prefix,
                     QList<StoredPicture> *pictures, QString *reason, DirectoryStamp *stamp) {
    // Cleared before anything can fail, so a false return leaves an empty list.
    pictures->clear();
    const int directoryFd = openDirectory(directory, reason);
    if (directoryFd < 0)
        return false;
    // closedir() also closes the descriptor given to fdopendir(); the duplicate keeps directoryFd
    // usable for fstatat() and closed on its own.
    DIR *listing = ::fdopendir(::dup(directoryFd));
    // Stamped before the first readdir(), so that a change made during the reading can show up as
    // a differing stamp later.
    if (!listing || (stamp && !stampOf(directoryFd, stamp))) {
        if (reason)
            *reason = unreadable(directory);
        if (listing)
            ::closedir(listing);
        ::close(directoryFd);
        return false;
    }
    while (const dirent *entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isOwnPictureName(name, prefix))
            continue;
        struct stat status {};
        // A file that vanished since readdir() is skipped, not an error.
        if (::fstatat(directoryFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        pictures->append(
            {name, qint64(status.st_size), modifiedMs(status), quint64(status.st_ino)});
    }
    ::closedir(listing);
    ::close(directoryFd);
    return true;
}

// One failure does not stop the rest. With the first name now holding another inode, the second
// removed and the third refused, the result holds the second, *stale is true and *reason names the
// third.
QList<StoredPicture> removeOwnPictures(const QString &directory,
                                       const QList<StoredPicture> &pictures, QString *reason,
                                       bool *stale) {
    QList<StoredPicture> removed;
    const int directoryFd = openDirectory(directory, reason);
    if (directoryFd < 0)
        return removed;
    for (const StoredPicture &picture : pictures) {
        const QByteArray name = QFile::encodeName(picture.name);
        struct stat status {};
        // Still the regular file scanned: anything put at the name since
        // (a link, a directory, another file) stays.
        if (::fstatat(directoryFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || quint64(status.st_ino) != picture.inode) {
            if (stale)
                *stale = true;
            continue;
        }
        if (::unlinkat(directoryFd, name.constData(), 0) == 0) {
            removed.append(picture);
            continue;
        }
        // The name disappeared between the check and the unlink: this sets *stale and is reported
        // as a failure too.
        if (errno == ENOENT && stale)
            *stale = true;
        // Only the first failure is kept, which relies on *reason being empty on entry.
        if (reason && reason->isEmpty()) {
            *reason = QStringLiteral("%1/%2 cannot be removed: %3")
                          .arg(QFile::decodeName(directoryPathWithoutSlash(directory)),
                               picture.name, qt_error_string(errno));
        }
    }
    ::close(directoryFd);
    return removed;
}

} // namespace pixlo
