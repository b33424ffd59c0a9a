#include "device/own_picture_list.h"

#include <QSet>

#include <algorithm>

namespace pixlo {

namespace {

// Within this of the time now a directory's time may still be shared by a
// change yet to come (file systems stamp with a coarse clock).
constexpr qint64 kCoarseClockNs = 100LL * 1000 * 1000;
// A save's link into place stamps the picture, then its directory, a
// moment later with a fine-grained clock.
constexpr qint64 kLinkStepNs = 20LL * 1000 * 1000;

// Whether the directory's last change is the saved picture's own link
// into place.
bool lastChangeIsTheSave(const QString &directory, const QString &savedName,
                         const DirectoryStamp &stamp, StoredPicture *saved) {
    qint64 changedNs = 0;
    return !savedName.isEmpty() && statOwnPicture(directory, savedName, saved, &changedNs) &&
           changedNs <= stamp.modifiedNs && stamp.modifiedNs - changedNs <= kLinkStepNs;
}

} // namespace

bool OwnPictureList::update(const QString &directory, const QString &prefix,
                            const QString &savedName, qint64 nowMs, QString *reason) {
    const bool samePlace = m_valid && directory == m_directory && prefix == m_prefix &&
                           nowMs - m_scannedMs < kRescanMs && nowMs >= m_scannedMs;
    if (samePlace) {
        DirectoryStamp now;
        if (!stampDirectory(directory, &now, reason)) {
            m_valid = false;
            m_pictures.clear();
            return false;
        }
        if (now == m_stamp) {
            // Saved in the instant between a removal and its stamp.
            if (!savedName.isEmpty() && !isListed(savedName) &&
                isOwnPictureName(savedName, m_prefix)) {
                StoredPicture saved;
                qint64 changedNs = 0;
                if (statOwnPicture(m_directory, savedName, &saved, &changedNs))
                    m_pictures.append(saved);
            }
            return true;
        }
        if (!savedName.isEmpty() && takeInSaved(savedName, now))
            return true;
    }
    return scan(directory, prefix, savedName, nowMs, reason);
}

// The directory changed since the list was made: when its only change is
// the saved picture's link into place, the list takes that in.
bool OwnPictureList::takeInSaved(const QString &savedName, const DirectoryStamp &now) {
    if (now.device != m_stamp.device || now.inode != m_stamp.inode ||
        !isOwnPictureName(savedName, m_prefix))
        return false;
    StoredPicture saved;
    if (!lastChangeIsTheSave(m_directory, savedName, now, &saved))
        return false;
    const auto same = std::find_if(m_pictures.rbegin(), m_pictures.rend(),
                                   [&](const StoredPicture &p) { return p.name == savedName; });
    if (same != m_pictures.rend())
        *same = saved; // replaced under its name
    else
        m_pictures.append(saved);
    m_stamp = now;
    return true;
}

bool OwnPictureList::isListed(const QString &name) const {
    return std::any_of(m_pictures.crbegin(), m_pictures.crend(),
                       [&](const StoredPicture &p) { return p.name == name; });
}

bool OwnPictureList::scan(const QString &directory, const QString &prefix, const QString &savedName,
                          qint64 nowMs, QString *reason) {
    ++m_scans;
    m_directory = directory;
    m_prefix = prefix;
    m_scannedMs = nowMs;
    m_valid = scanOwnPictures(directory, prefix, &m_pictures, reason, &m_stamp);
    // A change in the same tick of the file system's clock as the last one
    // before the scan would leave the directory's time as it is: a list
    // made then is read again next time, unless that last change was the
    // saved picture's (as a save's own change is trusted).
    if (m_valid && m_stamp.modifiedNs > nowMs * 1000000 - kCoarseClockNs) {
        StoredPicture saved;
        if (!lastChangeIsTheSave(directory, savedName, m_stamp, &saved))
            m_scannedMs = nowMs - kRescanMs;
    }
    return m_valid;
}

QList<StoredPicture> OwnPictureList::remove(const QList<StoredPicture> &pictures, QString *reason,
                                            bool *stale) {
    if (pictures.isEmpty())
        return {};
    bool foundStale = false;
    const QList<StoredPicture> removed =
        removeOwnPictures(m_directory, pictures, reason, &foundStale);
    QSet<QString> gone;
    for (const StoredPicture &picture : removed)
        gone.insert(picture.name);
    m_pictures.erase(std::remove_if(m_pictures.begin(), m_pictures.end(),
                                    [&](const StoredPicture &p) { return gone.contains(p.name); }),
                     m_pictures.end());
    // The removals changed the directory's time; anything else that did in
    // the same instant is left to the next scan.
    if (!removed.isEmpty() && !stampDirectory(m_directory, &m_stamp, nullptr))
        foundStale = true;
    if (foundStale)
        m_valid = false;
    if (stale)
        *stale = foundStale;
    return removed;
}

} // namespace pixlo
