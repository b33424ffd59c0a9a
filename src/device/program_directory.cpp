#include "device/program_directory.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

QString programDirectory(const QString &given) {
    QString directory = given;
    if (directory.isEmpty())
        directory = qEnvironmentVariable("PIXLO_HOME");
    if (directory.isEmpty())
        directory = QDir::home().filePath(QStringLiteral("Pixlo"));
    return QDir::cleanPath(QDir::current().absoluteFilePath(directory));
}

bool prepareProgramDirectory(const QString &directory, QString *error) {
    const QByteArray path = QFile::encodeName(directory);
    // mkpath leaves an existing directory (or a link to one) as it is.
    if (!QDir().mkpath(directory)) {
        // Say what stood in the way: a file in its place, or the parent's
        // permissions.
        struct stat st {};
        const int savedErrno = errno;
        if (::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            *error = QStringLiteral("not a directory");
        else
            *error = QString::fromLocal8Bit(std::strerror(savedErrno ? savedErrno : EACCES));
        return false;
    }
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QStringLiteral("not a directory");
        return false;
    }
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace pixlo
