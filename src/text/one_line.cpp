/*
 * Joins a text's lines with spaces; simplified() also trims both ends.
 */
#include "text/one_line.h"

namespace pixlo {

QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

} // namespace pixlo
