/*
 * Turns one format letter into zero-padded text for a given moment; the combined forms call the
 * same function again, so their parts match the single letters.
 */
#include "text/date_time_fields.h"

namespace pixlo {

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString dateTimeField(QChar letter, const QDateTime &at) {
    const QDate date = at.date();
    const QTime time = at.time();
    switch (letter.unicode()) {
    case 'Y':
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    case 'y':
        // 2005 % 100 is 5, which the padding turns into "05".
        return twoDigits(date.year() % 100);
    case 'm':
        return twoDigits(date.month());
    case 'd':
        return twoDigits(date.day());
    case 'H':
        return twoDigits(time.hour());
    case 'M':
        return twoDigits(time.minute());
    case 'S':
        return twoDigits(time.second());
    case 'j':
        // 1 January counts as day 1, so 1 February gives "032".
        return QStringLiteral("%1").arg(date.dayOfYear(), 3, 10, QLatin1Char('0'));
    case 'F':
        return dateTimeField('Y', at) + QLatin1Char('-') + dateTimeField('m', at) +
               QLatin1Char('-') + dateTimeField('d', at);
    case 'T':
        return dateTimeField('H', at) + QLatin1Char(':') + dateTimeField('M', at) +
               QLatin1Char(':') + dateTimeField('S', at);
    case '%':
        return QStringLiteral("%");
    default:
        // An unknown letter yields a null string, not the letter itself.
        return QString();
    }
}

} // namespace pixlo
