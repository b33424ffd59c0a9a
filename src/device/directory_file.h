#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

namespace pixlo {

// Opening the program's own files in a directory that others may be able to
// write into (a group's capture directory, a shared disk). Whatever stands at
// a name may have been put there by someone else: a link is never followed,
// nothing is opened in a way that waits (a FIFO without a writer, a device),
// and only a regular file is used.

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// Why what stands at a name is not used as a file: "it is a directory", "it
// is a symbolic link, which is not followed" or "it is not a regular file"
// (a FIFO, a device, a socket).
QString whyNotARegularFile(mode_t mode);

// How an open went.
enum class OpenOutcome {
    Opened,
    Missing, // nothing stands at the name
    Refused, // something stands there that is not a regular file (reason says what)
    Failed,  // the system refused (reason gives its words)
};

// Opens the regular file at path for reading. The descriptor has O_NONBLOCK
// cleared again (a regular file never waits on it anyway). *status, when
// given, receives what fstat says of the opened file.
OpenOutcome openRegularForReading(const QString &path, FileDescriptor *fd, QString *reason,
                                  struct stat *status = nullptr);

// Opens the regular file at path for appending, creating it (0666 less the
// umask) when nothing stands there.
OpenOutcome openRegularForAppending(const QString &path, FileDescriptor *fd, QString *reason,
                                    struct stat *status = nullptr);

// Up to maxBytes from the start of an open file, through short reads and
// interruptions. False with the system's reason.
bool readUpTo(int fd, qint64 maxBytes, QByteArray *bytes, QString *reason);

// The whole of a regular file of at most maxBytes. What is larger is refused
// without being read ("it is larger than N bytes").
OpenOutcome readSmallRegularFile(const QString &path, qint64 maxBytes, QByteArray *bytes,
                                 QString *reason);

// The file a symbolic link at linkPath leads to, when it may be followed:
// the link, the directory that holds it and the file it leads to all belong
// to the user running the program, the directory cannot be written by
// others, and the link leads to a regular file. This is the rule the
// kernel's protected_symlinks applies in world-writable sticky directories,
// made stricter: no one else can have put the link there or chosen its end.
// Empty, with the reason in *reason, when it may not be followed.
QString followableLinkTarget(const QString &linkPath, QString *reason);

// The directory's path without a trailing "/", which would have a link
// there followed.
QByteArray directoryPathWithoutSlash(const QString &directory);

// Opens the directory itself for reading its entries, never a link put in
// its place, never waited on. -1 with the reason ("DIR cannot be opened:
// ...") when it cannot.
int openDirectory(const QString &directory, QString *reason);
// Why openDirectory() failed, from its errno: "it is not a directory but a
// link" or the system's words.
QString directoryOpenError(int error);

} // namespace pixlo
