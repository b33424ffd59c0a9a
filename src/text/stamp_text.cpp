#include "text/stamp_text.h"

#include "text/date_time_fields.h"

namespace pixlo {

QString formatStampText(const QString &pattern, const QDateTime &when) {
    QString text;
    text.reserve(pattern.size() + 16);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QString field = c == QLatin1Char('%') && i + 1 < pattern.size()
                                  ? dateTimeField(pattern[i + 1], when)
                                  : QString();
        if (field.isEmpty()) {
            text += c; // not a field: kept as written, with the character after it
            continue;
        }
        text += field;
        ++i;
    }
    return text;
}

} // namespace pixlo
