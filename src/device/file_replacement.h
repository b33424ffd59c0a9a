#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace pixlo {

// Puts content under path as a new file: written to a file of its own in the
// same directory, flushed to the disk, put in place over the name and the
// directory synced. Whatever stood at path (a file, a symbolic link, a
// dangling one) is replaced itself and never written through, and a failure
// leaves it as it was with no temporary file left behind. A regular file
// that is replaced passes its permission bits on to the new one; a new name,
// or a link there, gets 0666 less the umask. False with the system's reason
// ("No space left on device", "Permission denied" ...) in *reason when it
// could not.
bool replaceFileWith(const QString &path, const QByteArray &content, QString *reason);

// The same, for content that comes a piece at a time: begin() creates the
// temporary file, append() adds to it, commit() syncs it, puts it in place
// and syncs the directory. Whatever fails, and a replacement dropped before
// its commit, leaves the name as it was and no temporary file behind. Each
// step returns false with the system's reason in *reason when the system
// refuses.
//
// The temporary file has no name while it is written (O_TMPFILE), so a kill
// at any moment leaves nothing of it. A file system that cannot make such a
// file gets a hidden one instead (".NAME.pixlo-XXXXXX", which no glob of the
// picture's names matches), locked with flock for as long as its writer
// lives; removeStaleTemporaries() clears those whose writer is gone.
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

    // The temporary file's descriptor between begin() and commit(), for a
    // writer that writes and seeks in it itself (a video muxer); -1 before.
    int descriptor() const { return m_fd; }

    // Asks the system to start writing to the disk each time this many more
    // bytes have been appended, so that the commit's data sync only waits
    // for the rest; 0 (the default) leaves it all to the commit.
    void setWritebackEvery(qint64 bytes) { m_writebackEvery = bytes; }

    // Whether begin() may make a file without a name; off, every file is a
    // hidden one, as on a file system without O_TMPFILE (for tests).
    static void setUnnamedFilesAllowed(bool allowed);

private:
    bool beginHidden(mode_t mode, QString *reason);
    bool linkIntoPlace(bool *placed, QString *reason);
    void close();

    QByteArray m_finalName;
    QByteArray m_directory;
    QByteArray m_baseName;
    int m_directoryFd = -1;
    int m_fd = -1;
    QByteArray m_hiddenName; // in the directory, while it stands and is ours to remove
    bool m_unnamed = false;
    qint64 m_written = 0;
    qint64 m_writebackFrom = 0;
    qint64 m_writebackEvery = 0;
};

// Removes from directory the hidden temporary files of writers that ended
// before their commit (killed, or the machine went down): only names of the
// form FileReplacement makes, only regular files, and only when no live
// writer holds the file's lock. Returns how many it removed.
int removeStaleTemporaries(const QString &directory);

// Writes the whole of content to the open file descriptor fd, through short
// writes and interruptions. False with the system's reason in *reason when
// the system refuses any of it.
bool writeWholly(int fd, const QByteArray &content, QString *reason);

} // namespace pixlo
