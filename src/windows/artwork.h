#pragma once
// TEMPORARY STUB until the windows branch is merged.
#include <QPixmap>
namespace pixlo {
enum class Artwork { LampRed, LampYellow, LampGreen, BulbOff, BulbOn, BulbSnapped, Disk, Warning, WarningRetry, Armed, Unarmed, ProgramIcon, NoPicture };
QPixmap artwork(Artwork which);
}
