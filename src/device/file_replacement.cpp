#include "device/file_replacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

namespace {

std::atomic<bool> unnamedFilesAllowed{true};

bool systemFailure(QString *reason, int error) {
    if (reason)
        *reason = qt_error_string(error);
    return false;
}

const QByteArray kHiddenMark = QByteArrayLiteral(".pixlo-");
constexpr int kRandomLetters = 6;

bool isRandomLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "." + the name + ".pixlo-" + six random letters or digits: hidden from
// globs and listings, and told apart from anyone else's temporary files.
QByteArray hiddenNameFor(const QByteArray &baseName) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = '.' + baseName + kHiddenMark;
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

bool isHiddenName(const char *name) {
    const QByteArray text(name);
    const int mark = text.size() - kRandomLetters - kHiddenMark.size();
    if (!text.startsWith('.') || mark < 1 || text.mid(mark, kHiddenMark.size()) != kHiddenMark)
        return false;
    for (int i = text.size() - kRandomLetters; i < text.size(); ++i) {
        if (!isRandomLetter(text[i]))
            return false;
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether name in the directory is still the file open as fd.
bool nameIsFile(int directoryFd, const char *name, int fd) {
    struct stat atName {
    }, open{};
    return ::fstatat(directoryFd, name, &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && sameFile(atName, open);
}

// The whole of size bytes from data to fd, through short writes and
// interruptions.
bool writeAll(int fd, const char *data, qint64 size, QString *reason) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemFailure(reason, errno);
        }
        data += written;
        size -= written;
    }
    return true;
}

// A file system that cannot sync (EINVAL) has nothing more to report.
bool synced(int fd, bool dataOnly, QString *reason) {
    const int result = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    if (result != 0 && errno != EINVAL)
        return systemFailure(reason, errno);
    return true;
}

} // namespace

bool writeWholly(int fd, const QByteArray &content, QString *reason) {
    return writeAll(fd, content.constData(), content.size(), reason);
}

void FileReplacement::setUnnamedFilesAllowed(bool allowed) {
    unnamedFilesAllowed = allowed;
}

FileReplacement::FileReplacement(const QString &path) : m_finalName(QFile::encodeName(path)) {
    const int slash = m_finalName.lastIndexOf('/');
    m_directory = slash < 0    ? QByteArray(".")
                  : slash == 0 ? QByteArray("/")
                               : m_finalName.left(slash);
    m_baseName = m_finalName.mid(slash + 1);
}

FileReplacement::~FileReplacement() {
    // Our hidden file goes while its lock still keeps a cleaner away; a file
    // without a name goes with its descriptor.
    if (!m_hiddenName.isEmpty() && m_fd >= 0 &&
        nameIsFile(m_directoryFd, m_hiddenName.constData(), m_fd))
        ::unlinkat(m_directoryFd, m_hiddenName.constData(), 0);
    close();
}

void FileReplacement::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_directoryFd >= 0)
        ::close(m_directoryFd);
    m_fd = m_directoryFd = -1;
}

QString FileReplacement::path() const {
    return QFile::decodeName(m_finalName);
}

bool FileReplacement::begin(QString *reason) {
    if (m_baseName.isEmpty())
        return systemFailure(reason, EISDIR);
    m_directoryFd = ::open(m_directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_directoryFd < 0)
        return systemFailure(reason, errno);
    // A regular file that is replaced hands its permission bits on to the new
    // one; until they are set, only the owner may open the temporary file. A
    // new name, or a link standing there, gets the usual 0666 less the umask.
    struct stat previous {};
    const bool replacesAFile =
        ::fstatat(m_directoryFd, m_baseName.constData(), &previous, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(previous.st_mode);
    const mode_t mode = replacesAFile ? 0600 : 0666;

    // Linking a file without a name into place goes through /proc/self/fd,
    // as open(2) shows; without /proc the file needs a name from the start.
    if (unnamedFilesAllowed && ::access("/proc/self/fd", X_OK) == 0) {
        m_fd = ::openat(m_directoryFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            m_unnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return systemFailure(reason, errno); // refused, not unsupported
    }
    if (m_fd < 0 && !beginHidden(mode, reason))
        return false;
    // Held while the file may stand under a hidden name: a cleaner leaves it.
    if (m_unnamed)
        (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    // A file system without Unix permissions (FAT) may refuse the change;
    // the content still counts for more than its mode.
    if (replacesAFile)
        (void)::fchmod(m_fd, previous.st_mode & 0777);
    return true;
}

// A hidden file of our own: O_EXCL never opens what already stands there, a
// link included, and the lock is taken before anyone could count the file
// as stale. A cleaner that got there between the two has removed or holds
// it: the name is tried afresh.
bool FileReplacement::beginHidden(mode_t mode, QString *reason) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = hiddenNameFor(m_baseName);
        const int fd = ::openat(m_directoryFd, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return systemFailure(reason, errno);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            nameIsFile(m_directoryFd, name.constData(), fd)) {
            m_fd = fd;
            m_hiddenName = name;
            return true;
        }
        ::close(fd); // the cleaner that holds it removes it
    }
    return systemFailure(reason, EEXIST);
}

bool FileReplacement::append(const char *data, qint64 size, QString *reason) {
    if (!writeAll(m_fd, data, size, reason))
        return false;
    m_written += size;
    if (m_writebackEvery > 0 && m_written - m_writebackFrom >= m_writebackEvery) {
        // Only a request to start: errors, if any, show at the data sync.
        (void)::sync_file_range(m_fd, m_writebackFrom, m_written - m_writebackFrom,
                                SYNC_FILE_RANGE_WRITE);
        m_writebackFrom = m_written;
    }
    return true;
}

// A file without a name can be linked to a free name only: it goes straight
// to the final name when that is free (*placed), else to a hidden name that
// the commit's rename then moves over whatever stands there.
bool FileReplacement::linkIntoPlace(bool *placed, QString *reason) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    *placed = ::linkat(AT_FDCWD, self.constData(), m_directoryFd, m_baseName.constData(),
                       AT_SYMLINK_FOLLOW) == 0;
    if (*placed)
        return true;
    if (errno != EEXIST)
        return systemFailure(reason, errno);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = hiddenNameFor(m_baseName);
        if (::linkat(AT_FDCWD, self.constData(), m_directoryFd, name.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            m_hiddenName = name;
            return true;
        }
        if (errno != EEXIST)
            return systemFailure(reason, errno);
    }
    return systemFailure(reason, EEXIST);
}

bool FileReplacement::commit(QString *reason) {
    // A full disk may only show when the data reaches it.
    if (!synced(m_fd, true, reason))
        return false;
    bool placed = false;
    if (m_unnamed && !linkIntoPlace(&placed, reason))
        return false;
    m_unnamed = false;
    // rename(2) replaces whatever stands at the name, a link itself included.
    if (!placed && ::renameat(m_directoryFd, m_hiddenName.constData(), m_directoryFd,
                              m_baseName.constData()) != 0)
        return systemFailure(reason, errno);
    m_hiddenName.clear();
    // The new name itself reaches the disk only with the directory.
    return synced(m_directoryFd, false, reason);
}

bool replaceFileWith(const QString &path, const QByteArray &content, QString *reason) {
    FileReplacement file(path);
    return file.begin(reason) && file.append(content.constData(), content.size(), reason) &&
           file.commit(reason);
}

int removeStaleTemporaries(const QString &directory) {
    const int directoryFd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd < 0)
        return 0;
    DIR *listing = ::fdopendir(::dup(directoryFd));
    if (!listing) {
        ::close(directoryFd);
        return 0;
    }
    QList<QByteArray> candidates;
    while (const dirent *entry = ::readdir(listing)) {
        if (isHiddenName(entry->d_name))
            candidates << QByteArray(entry->d_name);
    }
    ::closedir(listing);

    int removed = 0;
    for (const QByteArray &name : candidates) {
        // Never a link, never a device or a pipe, never blocking on one.
        const int fd = ::openat(directoryFd, name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat status {};
        // Its lock free: the writer that held it has ended.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && nameIsFile(directoryFd, name.constData(), fd) &&
            ::unlinkat(directoryFd, name.constData(), 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::close(directoryFd);
    return removed;
}

} // namespace pixlo
