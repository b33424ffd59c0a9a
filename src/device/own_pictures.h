#pragma once

#include "device/retention_rule.h"

#include <QList>
#include <QString>

namespace pixlo {

// What tells one state of a directory from another: the directory itself
// (another one may have been put at its name) and when its list of names
// last changed.
struct DirectoryStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0; // ns since the epoch
    bool operator==(const DirectoryStamp &other) const {
        return device == other.device && inode == other.inode && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const DirectoryStamp &other) const { return !(*this == other); }
};

// The program's own counter pictures in a directory others may write:
// regular files whose names isOwnPictureName() takes for the prefix, never
// a link, a directory, a pipe or any other file. False with the reason
// when the directory cannot be read (a link standing for it included: the
// retention works on the directory itself only).
// *stamp, when given, is the directory as it stood before it was read.
bool scanOwnPictures(const QString &directory, const QString &prefix,
                     QList<StoredPicture> *pictures, QString *reason,
                     DirectoryStamp *stamp = nullptr);

// The directory's stamp, the directory opened as scanOwnPictures() opens it.
bool stampDirectory(const QString &directory, DirectoryStamp *stamp, QString *reason);

// One picture just saved under name in directory, as a scan would find it,
// with the time its inode last changed (its link into place) in
// *changedNs; false when it is not a regular file there.
bool statOwnPicture(const QString &directory, const QString &name, StoredPicture *picture,
                    qint64 *changedNs);

// Removes each of pictures from directory while its name still holds the
// very regular file scanned, relative to the directory opened without
// following a link, so that nothing else is removed in its place. Returns
// the ones removed; the reason for the first that could not be in *reason.
// *stale, when given, is set when a name no longer held the file scanned.
QList<StoredPicture> removeOwnPictures(const QString &directory,
                                       const QList<StoredPicture> &pictures, QString *reason,
                                       bool *stale = nullptr);

} // namespace pixlo
