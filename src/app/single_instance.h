#pragma once

#include <QLockFile>
#include <QString>

namespace pixlo {

// One Pixlo per program directory: two would write the same pictures and the
// same pixlo.ini over each other. The claim is a lock file in the directory
// that holds the owner's process id, so a program that was killed leaves no
// claim behind that keeps the next one out.
class SingleInstance {
public:
    enum class Claim {
        Held,           // this program holds the directory until it ends
        AlreadyRunning, // another Pixlo holds it: this one must not run
        Unguarded,      // no lock file can be made there (a read-only directory)
    };

    explicit SingleInstance(const QString &programDirectory);

    Claim claim();

    // For AlreadyRunning and Unguarded, what to tell the user.
    QString message() const { return m_message; }

    // The lock file's name inside the program directory.
    static QString lockFileName();

private:
    QString m_directory;
    QLockFile m_lock;
    QString m_message;
};

} // namespace pixlo
