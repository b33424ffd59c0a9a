/*
 * Works out how many bytes must stay free on a volume, measures what is free, and words the
 * refusal when a picture would cut into that reserve. Nothing is remembered between calls: the
 * sizes volumeOf() reads are meant as input for guardBytes() and leavesEnough(). A guard of 0 lets
 * any picture through.
 */
#include "device/free_space_guard.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <sys/statvfs.h>

namespace pixlo::free_space {

namespace {

// The words every refusal carries, so that whoever reports a failed save can
// tell this one from a disk error.
const QString kMark = QStringLiteral("the free-space guard");

} // namespace

qint64 guardBytes(int settingMb, qint64 lastPictureBytes, qint64 volumeBytes) {
    if (settingMb == kOff)
        return 0;
    if (settingMb > 0)
        return settingMb * kMegabyte;
    // Any negative setting ends up here. With a last picture of 5 MB on a 100 GB volume, 10 MB
    // loses to about 2 GB. Dividing before multiplying keeps the product small.
    return qMax(2 * qMax<qint64>(lastPictureBytes, 0),
                qMax<qint64>(volumeBytes, 0) / 100 * kAutomaticPercent);
}

bool leavesEnough(qint64 freeBytes, qint64 pictureBytes, qint64 guard) {
    if (guard <= 0)
        return true;
    return freeBytes - pictureBytes >= guard;
}

bool volumeOf(const QString &directory, Volume *volume, QString *reason) {
    struct statvfs status {};
    int result;
    do {
        result = ::statvfs(QFile::encodeName(directory).constData(), &status);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    // Both counts are in units of f_frsize; widening before the multiplication keeps large volumes
    // from overflowing.
    volume->freeBytes = qint64(status.f_bavail) * qint64(status.f_frsize);
    volume->totalBytes = qint64(status.f_blocks) * qint64(status.f_frsize);
    return true;
}

QString directoryOf(const QString &path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString refusalReason(qint64 freeBytes, qint64 pictureBytes, qint64 guard) {
    return QStringLiteral("%1 keeps %2 free on its volume (%3 free, the picture %4). The run "
                          "goes on, and saving resumes by itself when there is room.")
        .arg(kMark, sizeText(guard), sizeText(freeBytes), sizeText(pictureBytes));
}

bool isRefusal(const QString &reason) {
    // Depends on refusalReason() putting the same kMark into its text.
    return reason.contains(kMark, Qt::CaseInsensitive);
}

QString sizeText(qint64 bytes) {
    const QLocale c = QLocale::c();
    // Kilobytes round up, so 1 byte shows as "1 KB" and only 0 as "0 KB".
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    if (bytes < 1024LL * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(c.toString(bytes / double(1024 * 1024), 'f', 1));
    return QStringLiteral("%1 GB").arg(c.toString(bytes / double(1024LL * 1024 * 1024), 'f', 1));
}

} // namespace pixlo::free_space
