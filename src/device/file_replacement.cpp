#include "device/file_replacement.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

namespace {

bool systemFailure(QString *reason, int error) {
    if (reason)
        *reason = qt_error_string(error);
    return false;
}

// A new, unused name next to path: path + "." + six random letters or digits.
QByteArray temporaryNameFor(const QByteArray &path) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = path + '.';
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    return name;
}

// Creates a file of its own under a fresh temporary name: O_EXCL never opens
// what already stands there, a link included. The mode is filtered by the
// user's umask, as for any new file.
int createTemporary(const QByteArray &path, mode_t mode, QByteArray *temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = temporaryNameFor(path);
        const int fd = ::open(temporary->constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

} // namespace

bool writeWholly(int fd, const QByteArray &content, QString *reason) {
    return writeAll(fd, content.constData(), content.size(), reason);
}

FileReplacement::FileReplacement(const QString &path) : m_finalName(QFile::encodeName(path)) {}

FileReplacement::~FileReplacement() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
}

QString FileReplacement::path() const {
    return QFile::decodeName(m_finalName);
}

bool FileReplacement::begin(QString *reason) {
    // A regular file that is replaced hands its permission bits on to the new
    // one; until they are set, only the owner may open the temporary file. A
    // new name, or a link standing there, gets the usual 0666 less the umask.
    struct stat previous {};
    const bool replacesAFile =
        ::lstat(m_finalName.constData(), &previous) == 0 && S_ISREG(previous.st_mode);
    m_fd = createTemporary(m_finalName, replacesAFile ? 0600 : 0666, &m_temporary);
    if (m_fd < 0) {
        const int error = errno;
        m_temporary.clear(); // nothing of ours stands there
        return systemFailure(reason, error);
    }
    // A file system without Unix permissions (FAT) may refuse the change;
    // the content still counts for more than its mode.
    if (replacesAFile)
        (void)::fchmod(m_fd, previous.st_mode & 0777);
    return true;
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

bool FileReplacement::commit(QString *reason) {
    // A full disk may only show when the data reaches it. A file system that
    // cannot sync (EINVAL) has nothing more to report.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        return systemFailure(reason, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return systemFailure(reason, errno);
    // rename(2) replaces whatever stands at the name, a link itself included.
    if (std::rename(m_temporary.constData(), m_finalName.constData()) != 0)
        return systemFailure(reason, errno);
    m_temporary.clear();
    return true;
}

bool replaceFileWith(const QString &path, const QByteArray &content, QString *reason) {
    FileReplacement file(path);
    return file.begin(reason) && file.append(content.constData(), content.size(), reason) &&
           file.commit(reason);
}

} // namespace pixlo
