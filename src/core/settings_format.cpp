#include "core/settings_format.h"

#include "device/directory_file.h"
#include "device/file_replacement.h"
#include "text/numeric_text.h"

#include <QFile>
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

// What stands at path, without following a link; false when nothing does.
bool standsAt(const QString &path, struct stat *status) {
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

QString linkNotFollowed(const QString &why) {
    return QStringLiteral("it is a symbolic link that is not followed: %1").arg(why);
}

} // namespace

SettingsFileContent readSettingsFile(const QString &path) {
    SettingsFileContent content;
    const auto fail = [&](const QString &why) {
        content.error = QStringLiteral("Cannot read %1: %2").arg(path, why);
        return content;
    };
    // Settings kept elsewhere through a link are read there, when the link
    // may be followed; only a regular file is opened, so that reading never
    // waits (a FIFO) and never acts on a device.
    QString source = path;
    QString why;
    struct stat status {};
    if (standsAt(path, &status) && S_ISLNK(status.st_mode)) {
        source = followableLinkTarget(path, &why);
        if (source.isEmpty()) {
            content.refusedLink = true;
            return fail(linkNotFollowed(why));
        }
    }
    FileDescriptor fd;
    switch (openRegularForReading(source, &fd, &why, &status)) {
    case OpenOutcome::Opened:
        break;
    case OpenOutcome::Missing:
        content.missing = true;
        return fail(why);
    case OpenOutcome::Refused:
    case OpenOutcome::Failed:
        return fail(why);
    }
    // One byte more than expected shows a file that is larger (or has grown).
    const qint64 limit = qMin<qint64>(status.st_size, kMaxSettingsFileBytes);
    if (!readUpTo(fd.get(), limit + 1, &content.bytes, &why))
        return fail(why);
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
    // stands there: a FIFO or a directory is never swapped for a regular
    // file, and a link is written through only where it may be followed,
    // to the regular file it leads to.
    QString target = path;
    struct stat status {};
    if (standsAt(path, &status)) {
        if (S_ISLNK(status.st_mode)) {
            QString why;
            target = followableLinkTarget(path, &why);
            if (target.isEmpty())
                return fail(linkNotFollowed(why));
        } else if (!S_ISREG(status.st_mode)) {
            return fail(whyNotARegularFile(status.st_mode));
        }
        // A file the user has made read-only stays as it is.
        if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
            return fail(qt_error_string(errno));
    }
    QString reason;
    if (!replaceFileWith(target, bytes, &reason))
        return fail(reason);
    return true;
}

bool keepUnreadableFile(const QString &path, QString *error) {
    const SettingsFileContent content = readSettingsFile(path);
    if (content.missing)
        return true;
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
    // The copy replaces whatever stands at its name, a link included: it is
    // never written through one.
    const QString copy = path + QStringLiteral(".bak");
    QString reason;
    if (replaceFileWith(copy, content.bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(copy, reason);
    return false;
}

} // namespace pixlo
