/*
 * Gives the PIXLO_VERSION macro, a string literal, as a QString.
 */
#include "text/program_version.h"

namespace pixlo {

QString programVersion() {
    return QStringLiteral(PIXLO_VERSION);
}

} // namespace pixlo
