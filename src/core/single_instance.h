#pragma once

#include "device/directory_file.h"

#include <QString>

namespace pixlo {

// One Pixlo per program directory: two would write the same pictures and the
// same pixlo.ini over each other. The claim is an flock() on pixlo.lock in
// the directory, held on an open descriptor: the system lets go of it when
// its owner ends, however it ends, so a lock that no running Pixlo holds
// never keeps one out, whatever the file holds. The file also holds the
// owner's process id, for the message a second Pixlo shows.
class SingleInstance {
public:
    enum class Claim {
        Held,           // this program holds the directory until it ends
        AlreadyRunning, // another Pixlo holds it: this one must not run
        Unguarded,      // no lock can be had there (a read-only directory)
    };

    explicit SingleInstance(const QString &programDirectory);
    ~SingleInstance(); // releases a claim still held
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Claims the directory. Something other than a regular file standing at
    // the lock's name (a link, a FIFO: no Pixlo ever makes one) is removed,
    // never opened or followed.
    Claim claim();
    // Lets go of the directory and removes the lock file; harmless when
    // nothing is held.
    void release();
    bool holds() const { return m_lock.isOpen(); }

    // For AlreadyRunning and Unguarded, what to tell the user.
    QString message() const { return m_message; }

    // The lock file's name inside the program directory.
    static QString lockFileName();

private:
    Claim unguarded(const QString &reason);
    Claim alreadyRunning(int fd);

    QString m_directory; // as the messages show it
    QString m_lockPath;
    FileDescriptor m_lock;
    QString m_message;
};

} // namespace pixlo
