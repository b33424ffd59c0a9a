#include "text/numeric_text.h"

#include <cmath>
#include <limits>

namespace pixlo {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Above this, fifteen significant digits round past the greatest double.
constexpr double kLargestFifteenDigitValue = 1.79769313486231e308;

} // namespace

int numberPrefixLength(const QString &text, int from) {
    int i = from;
    const int n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    int end = i;
    // An exponent counts only when digits follow it ("1e3"; "1e" is just 1).
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            end = j;
        }
    }
    return end - from;
}

double numericValue(const QString &text) {
    int start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    const int length = numberPrefixLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, length).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value;
}

double wholePart(double value) {
    return std::floor(value);
}

QString plainNumber(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    // Within a rounding of the greatest double, fifteen digits round past it
    // and would read back as 0 (an interval of 0 snaps on every tick): such a
    // value keeps the seventeen digits that read back as itself.
    if (std::fabs(value) > kLargestFifteenDigitValue)
        return QString::number(value, 'g', 17);
    // Fifteen significant digits, as the general number format shows them.
    return QString::number(value, 'g', 15);
}

QString signedNumber(long long value) {
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

} // namespace pixlo
