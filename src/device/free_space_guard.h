#pragma once

#include <QString>

namespace pixlo {

// The free-space guard: a save never leaves less free space on the output
// volume than the guard, so that an unattended run cannot fill a disk that
// the rest of the machine needs.
namespace free_space {

// What the user set: automatic (the larger of twice the last picture's size
// and kAutomaticPercent of the volume), off, or a number of MB.
constexpr int kAutomatic = -1;
constexpr int kOff = 0;
constexpr int kAutomaticPercent = 2;
constexpr qint64 kMegabyte = 1024 * 1024;

// The guard in bytes for a setting (kAutomatic, kOff or MB), the size of
// the last picture saved (0 before the first) and the volume's size.
qint64 guardBytes(int settingMb, qint64 lastPictureBytes, qint64 volumeBytes);

// Whether writing pictureBytes more leaves at least guard bytes free.
bool leavesEnough(qint64 freeBytes, qint64 pictureBytes, qint64 guard);

struct Volume {
    qint64 freeBytes = 0;  // available to this user
    qint64 totalBytes = 0; // the volume's size
};

// The volume that holds directory, as statvfs sees it; false with the
// system's reason when it cannot be asked.
bool volumeOf(const QString &directory, Volume *volume, QString *reason);

// The directory part of a picture's path ("." for a bare name).
QString directoryOf(const QString &path);

// Why a save was refused: names the guard and the space, and says the run
// goes on. isRefusal() recognises it among a save's reasons.
QString refusalReason(qint64 freeBytes, qint64 pictureBytes, qint64 guard);
bool isRefusal(const QString &reason);

// Bytes for people: "512 KB", "3.1 MB", "12.4 GB".
QString sizeText(qint64 bytes);

} // namespace free_space
} // namespace pixlo
