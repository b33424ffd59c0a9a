#pragma once

#include <QDateTime>
#include <QString>

namespace pixlo {

// The date and time the picture stamp shows unless the user sets another.
inline QString defaultStampPattern() {
    return QStringLiteral("%Y-%m-%d %H:%M:%S");
}

// pattern with its strftime-style fields filled from when, the fields of
// picture names (see dateTimeField: %Y %y %m %d %H %M %S %j %F %T %%). Any
// other character, an unknown field and a lone % at the end stay as written,
// so a typing slip shows on the picture rather than vanishing.
QString formatStampText(const QString &pattern, const QDateTime &when);

} // namespace pixlo
