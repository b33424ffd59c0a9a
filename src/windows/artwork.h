#pragma once

#include <QPixmap>
#include <QStringList>

namespace pixlo {

// The program's own pictures, kept as SVG in the resource file (":/lamp-red.svg" ...).
enum class Artwork {
    LampRed,      // run lamp: no automatic run
    LampYellow,   // run lamp: counting down or saving
    LampGreen,    // run lamp: a timed snap is being grabbed
    BulbOff,      // device lamp: a snap is being prepared
    BulbOn,       // device lamp: ready to snap
    BulbSnapped,  // device lamp: frame grabbed
    Disk,         // device lamp: save armed or running
    Warning,      // device lamp: a fixed-name replace waits for a retry
    WarningRetry, // device lamp: the retry failed as well
    Armed,        // auto-event time armed
    Unarmed,      // auto-event time not armed
    ProgramIcon,  // the window icon, a camera
    NoPicture,    // the preview before the first snap, at its own size (329 x 241); the last
};

// The resource path of a picture, for callers that want a QIcon or a style sheet.
QString artworkPath(Artwork which);

// Renders the picture afresh on every call, at 480 x 480 twips (32 x 32
// pixels at 96 DPI; NoPicture at its own size); callers keep the pixmaps
// they need.
QPixmap artwork(Artwork which);

// Draws an SVG picture at `size` (its own size when that is invalid); a null
// pixmap when it cannot be read.
QPixmap renderArtwork(const QString &path, const QSize &size);

// The resource paths of the pictures that cannot be drawn: the program says
// so at start rather than show a state with nothing.
QStringList unreadableArtwork();

} // namespace pixlo
