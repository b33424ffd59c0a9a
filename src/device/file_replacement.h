#pragma once

#include <QByteArray>
#include <QString>

namespace pixlo {

// Puts content under path as a new file: written to a temporary file next to
// it, flushed to the disk and renamed over the name. Whatever stood at path
// (a file, a symbolic link, a dangling one) is replaced itself and never
// written through, and a failure leaves it as it was with no temporary file
// left behind. A regular file that is replaced passes its permission bits
// on to the new one; a new name, or a link there, gets 0666 less the umask.
// False with the system's reason ("No space left on device", "Permission
// denied" ...) in *reason when it could not.
bool replaceFileWith(const QString &path, const QByteArray &content, QString *reason);

// The same, for content that comes a piece at a time: begin() creates the
// temporary file, append() adds to it, commit() syncs it and renames it over
// the name. Whatever fails, and a replacement dropped before its commit,
// leaves the name as it was and no temporary file behind. Each step returns
// false with the system's reason in *reason when the system refuses.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The name the file is put under at the commit.
    QString path() const;

    bool begin(QString *reason);
    bool append(const char *data, qint64 size, QString *reason);
    bool commit(QString *reason);

    // Asks the system to start writing to the disk each time this many more
    // bytes have been appended, so that the commit's data sync only waits
    // for the rest; 0 (the default) leaves it all to the commit.
    void setWritebackEvery(qint64 bytes) { m_writebackEvery = bytes; }

private:
    QByteArray m_finalName;
    QByteArray m_temporary; // while it stands and is ours to remove
    int m_fd = -1;
    qint64 m_written = 0;
    qint64 m_writebackFrom = 0;
    qint64 m_writebackEvery = 0;
};

// Writes the whole of content to the open file descriptor fd, through short
// writes and interruptions. False with the system's reason in *reason when
// the system refuses any of it.
bool writeWholly(int fd, const QByteArray &content, QString *reason);

} // namespace pixlo
