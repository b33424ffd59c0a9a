#include "windows/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace pixlo {

int twips(int value) {
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // Rounded as Qt rounds it for fonts.
    return twipsToPixels(value, screen ? qRound(screen->logicalDotsPerInchY()) : 96);
}

} // namespace pixlo
