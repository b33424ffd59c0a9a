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

} // namespace

bool writeWholly(int fd, const QByteArray &content, QString *reason) {
    const char *data = content.constData();
    qint64 left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemFailure(reason, errno);
        }
        data += written;
        left -= written;
    }
    return true;
}

bool replaceFileWith(const QString &path, const QByteArray &content, QString *reason) {
    const QByteArray finalName = QFile::encodeName(path);
    // A regular file that is replaced hands its permission bits on to the new
    // one; until they are set, only the owner may open the temporary file. A
    // new name, or a link standing there, gets the usual 0666 less the umask.
    struct stat previous {};
    const bool replacesAFile =
        ::lstat(finalName.constData(), &previous) == 0 && S_ISREG(previous.st_mode);
    QByteArray temporary;
    const int fd = createTemporary(finalName, replacesAFile ? 0600 : 0666, &temporary);
    if (fd < 0)
        return systemFailure(reason, errno);
    // A file system without Unix permissions (FAT) may refuse the change;
    // the content still counts for more than its mode.
    if (replacesAFile)
        (void)::fchmod(fd, previous.st_mode & 0777);

    bool written = writeWholly(fd, content, reason);
    // A full disk may only show when the data reaches it. A file system that
    // cannot sync (EINVAL) has nothing more to report.
    if (written && ::fdatasync(fd) != 0 && errno != EINVAL)
        written = systemFailure(reason, errno);
    if (::close(fd) != 0 && errno != EINTR && written)
        written = systemFailure(reason, errno);
    // rename(2) replaces whatever stands at the name, a link itself included.
    if (written && std::rename(temporary.constData(), finalName.constData()) != 0)
        written = systemFailure(reason, errno);
    if (!written)
        ::unlink(temporary.constData());
    return written;
}

} // namespace pixlo
