#pragma once

#include "device/own_pictures.h"

#include <QList>
#include <QString>

namespace pixlo {

// The program's own pictures in the output directory, kept in memory so
// that the retention rule need not read a directory of perhaps millions of
// names after every save. The directory is read again only when the list
// may be out of date: at first, for another directory or prefix, after
// invalidate() (a new rule), when the directory was changed by anything
// but the program's own saves and removals, when a removal found a name no
// longer holding the file listed, and every kRescanMs at the latest (a
// change by someone else in the same instant as one of the program's own
// is not told by the directory's time).
class OwnPictureList {
public:
    static constexpr qint64 kRescanMs = 5 * 60 * 1000;

    // Makes the list that of prefix's pictures in directory; savedName: a
    // picture the program has just saved there (empty for none), taken in
    // without reading the directory when nothing else has changed it.
    // nowMs: the time now. False with the reason when the directory cannot
    // be read; the list is then empty.
    bool update(const QString &directory, const QString &prefix, const QString &savedName,
                qint64 nowMs, QString *reason);
    const QList<StoredPicture> &pictures() const { return m_pictures; }

    // Removes pictures (from this list) from the directory, as
    // removeOwnPictures() does, and drops them from the list. *stale is set
    // when the list was found out of date (the next update() reads the
    // directory again).
    QList<StoredPicture> remove(const QList<StoredPicture> &pictures, QString *reason, bool *stale);

    void invalidate() { m_valid = false; }
    // How often the directory has been read.
    int scans() const { return m_scans; }

private:
    bool scan(const QString &directory, const QString &prefix, const QString &savedName,
              qint64 nowMs, QString *reason);
    bool takeInSaved(const QString &savedName, const DirectoryStamp &now);
    bool isListed(const QString &name) const;

    QString m_directory;
    QString m_prefix;
    QList<StoredPicture> m_pictures;
    DirectoryStamp m_stamp; // the directory as the list knows it
    bool m_valid = false;
    qint64 m_scannedMs = 0;
    int m_scans = 0;
};

} // namespace pixlo
