/*
 * Scales twips to pixels by the primary screen's vertical DPI: 480 twips make 32 pixels at 96 DPI
 * and 40 at 120.
 */
#include "windows/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace pixlo {

int screenDotsPerInch() {
    // The cast gives null without an application or with one that has no GUI, and 96 is then used.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

int twips(int value) {
    return twipsToPixels(value, screenDotsPerInch());
}

} // namespace pixlo
