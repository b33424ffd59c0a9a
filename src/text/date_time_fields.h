#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

namespace pixlo {

// The text of one strftime-style field at a moment, for picture names and
// the picture stamp alike: Y year, y its last two digits, m month, d day,
// H hour, M minute, S second, j day of the year, F = Y-m-d, T = H:M:S,
// % a "%". Empty for a letter that is no field.
QString dateTimeField(QChar letter, const QDateTime &at);

} // namespace pixlo
