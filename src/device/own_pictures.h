#pragma once

#include "core/retention_rule.h"

#include <QList>
#include <QString>

namespace pixlo {

// The program's own counter pictures in a directory others may write:
// regular files whose names isOwnPictureName() takes for the prefix, never
// a link, a directory, a pipe or any other file. False with the reason
// when the directory cannot be read (a link standing for it included: the
// retention works on the directory itself only).
bool scanOwnPictures(const QString &directory, const QString &prefix,
                     QList<StoredPicture> *pictures, QString *reason);

// Removes each of pictures from directory while its name still holds the
// very regular file scanned, relative to the directory opened without
// following a link, so that nothing else is removed in its place. Returns
// the ones removed; the reason for the first that could not be in *reason.
QList<StoredPicture> removeOwnPictures(const QString &directory,
                                       const QList<StoredPicture> &pictures, QString *reason);

} // namespace pixlo
