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

// Writes the whole of content to the open file descriptor fd, through short
// writes and interruptions. False with the system's reason in *reason when
// the system refuses any of it.
bool writeWholly(int fd, const QByteArray &content, QString *reason);

} // namespace pixlo
