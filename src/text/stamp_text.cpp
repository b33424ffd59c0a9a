#include "text/stamp_text.h"

namespace pixlo {

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatStampText(const QString &pattern, const QDateTime &when) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString text;
    text.reserve(pattern.size() + 16);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%') || i + 1 == pattern.size()) {
            text += c;
            continue;
        }
        const QChar field = pattern[i + 1];
        switch (field.unicode()) {
        case 'Y':
            text += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'm':
            text += twoDigits(date.month());
            break;
        case 'd':
            text += twoDigits(date.day());
            break;
        case 'H':
            text += twoDigits(time.hour());
            break;
        case 'M':
            text += twoDigits(time.minute());
            break;
        case 'S':
            text += twoDigits(time.second());
            break;
        case '%':
            text += QLatin1Char('%');
            break;
        default:
            text += c; // unknown: kept, with the character after it
            continue;
        }
        ++i;
    }
    return text;
}

} // namespace pixlo
