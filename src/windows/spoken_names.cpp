/*
 * Turns the run lamp's colour and an armed flag into words for a screen reader; a lamp neither
 * yellow nor green reads as stopped.
 */
#include "windows/spoken_names.h"

namespace pixlo {

QString runLampName(RunLamp lamp) {
    switch (lamp) {
    case RunLamp::Yellow:
        return QStringLiteral("Run: counting down");
    case RunLamp::Green:
        return QStringLiteral("Run: taking a snap");
    case RunLamp::Red:
        break;
    }
    return QStringLiteral("Run: stopped");
}

QString armedTimeName(const QString &which, bool armed) {
    return which + (armed ? QStringLiteral(": armed") : QStringLiteral(": not armed"));
}

} // namespace pixlo
