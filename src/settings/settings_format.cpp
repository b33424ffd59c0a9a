#include "settings/settings_format.h"

#include "device/file_replacement.h"
#include "text/numeric_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pixlo {

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QByteArray joinLines(const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + kLineEnd;
    return bytes;
}

double versionOf(const QString &caption) {
    return numericValue(caption.right(4));
}

// Hands out the lines of the content one by one, without splitting the rest.
class LineCursor {
public:
    explicit LineCursor(const QByteArray &content) : m_content(content) {}

    std::optional<QString> next() {
        if (m_pos >= m_content.size())
            return std::nullopt;
        int end = m_content.indexOf('\n', m_pos);
        const int after = end < 0 ? m_content.size() : end + 1;
        if (end < 0)
            end = m_content.size();
        int length = end - m_pos;
        if (length > 0 && m_content[m_pos + length - 1] == '\r')
            --length;
        const QString line = QString::fromUtf8(m_content.constData() + m_pos, length);
        m_pos = after;
        return line;
    }

private:
    const QByteArray &m_content;
    int m_pos = 0;
};

} // namespace

QByteArray formatSettings(const StoredSettings &s, const QString &versionCaption) {
    QStringList lines = {settingsHeader(versionCaption)};
    for (const SettingsLineRow &row : settingsLines())
        lines << row.write(s);
    return joinLines(lines);
}

QByteArray defaultSettingsFile(const QString &versionCaption) {
    QStringList lines = {settingsHeader(versionCaption)};
    for (const SettingsLineRow &row : settingsLines())
        lines << row.defaultText;
    return joinLines(lines);
}

SettingsReadResult readSettings(const QByteArray &content, const QString &programVersionCaption) {
    SettingsReadResult result;
    LineCursor cursor(content);

    const auto header = cursor.next();
    if (!header) {
        result.failure = QStringLiteral("the file is empty");
        return result;
    }
    result.header = *header;
    result.fileVersion = versionOf(*header);
    result.lastLineApplied = 1;

    for (const SettingsLineRow &row : settingsLines()) {
        // The lines a file of an older version lacks come last.
        if (!(result.fileVersion > row.absentUpToVersion))
            break;
        const int number = lineNumber(row.line);
        const auto line = cursor.next();
        if (!line) {
            result.failure = QStringLiteral("the file ends before line %1").arg(number);
            return result;
        }
        QString why;
        if (!row.read(*line, result.values, &why)) {
            result.failure = QStringLiteral("line %1: %2").arg(number).arg(why);
            return result;
        }
        result.lastLineApplied = number;
    }

    result.complete = true;
    result.rewrite = versionOf(programVersionCaption) > result.fileVersion;
    return result;
}

namespace {

// Why a path that exists cannot be read or written as a settings file.
QString notARegularFile(const QFileInfo &info) {
    return info.isDir() ? QStringLiteral("it is a directory")
                        : QStringLiteral("it is not a regular file");
}

// Where a save puts the file: settings kept elsewhere through a symbolic link
// are written there, and the link stays. A dangling link leads to the name
// the new file takes, followed through any further links on the way; a loop
// of links leads nowhere, and the name itself is replaced.
QString linkedFile(const QFileInfo &file) {
    if (file.exists())
        return file.isSymLink() ? file.canonicalFilePath() : file.filePath();
    QFileInfo end(file);
    for (int depth = 0; depth < 40 && end.isSymLink(); ++depth)
        end.setFile(end.symLinkTarget());
    return end.isSymLink() ? file.filePath() : end.filePath();
}

} // namespace

SettingsFileContent readSettingsFile(const QString &path) {
    SettingsFileContent content;
    const auto fail = [&](const QString &why) {
        content.error = QStringLiteral("Cannot read %1: %2").arg(path, why);
        return content;
    };
    // Only a regular file is opened: opening a FIFO waits for a writer that
    // may never come, and a device may act on being opened.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(qt_error_string(ENOENT));
    if (!info.isFile())
        return fail(notARegularFile(info));
    // Should something else have taken the file's place meanwhile, the open
    // still returns at once, and what was opened is looked at again.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(notARegularFile(info));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    // One byte more than expected shows a file that is larger (or has grown).
    const qint64 limit = qMin<qint64>(status.st_size, kMaxSettingsFileBytes);
    content.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    content.whole = content.bytes.size() <= limit && status.st_size <= kMaxSettingsFileBytes;
    if (!content.whole) {
        // Only complete lines: a line cut short would be read as another value.
        content.bytes.truncate(int(limit));
        content.bytes.truncate(content.bytes.lastIndexOf('\n') + 1);
    }
    content.read = true;
    return content;
}

bool writeSettingsFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
        return false;
    };
    // The rename that puts the new file in place would replace whatever
    // stands there (through a link as well): a FIFO or a device such as
    // /dev/null is never swapped for a regular file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(notARegularFile(target));
    // A file the user has made read-only stays as it is.
    if (target.exists() && !target.isWritable())
        return fail(qt_error_string(EACCES));
    QString reason;
    if (!replaceFileWith(linkedFile(target), bytes, &reason))
        return fail(reason);
    return true;
}

bool keepUnreadableFile(const QString &path, QString *error) {
    if (!QFileInfo::exists(path))
        return true;
    const SettingsFileContent content = readSettingsFile(path);
    if (!content.read) {
        if (error)
            *error = content.error;
        return false;
    }
    if (!content.whole) {
        if (error)
            *error = QStringLiteral("Cannot keep a copy of %1: it is larger than %2 bytes")
                         .arg(path)
                         .arg(kMaxSettingsFileBytes);
        return false;
    }
    return writeSettingsFileAtomically(path + QStringLiteral(".bak"), content.bytes, error);
}

} // namespace pixlo
