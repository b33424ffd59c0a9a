// The text numerics and the time and interval rules built on them, on
// arbitrary text. Labels, text boxes and the settings file hold numbers as
// text, so every value goes through numericValue and plainNumber again and
// again over a long unattended run: the properties below are what keeps it
// from drifting or failing.

#include "fuzz_check.h"
#include "core/timing_rules.h"
#include "text/numeric_text.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace pixlo;

namespace {

bool isPlainNumberText(const QString &text) {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?(e[+-][0-9]+)?")));
    return pattern.match(text).hasMatch();
}

// What C's strtod makes of the text, when it consists of characters both
// readers agree on: the same longest-prefix reading, from an independent
// implementation. A value no double holds reads as 0.
bool referenceValue(const QString &text, double *value) {
    QByteArray ascii;
    for (QChar c : text) {
        if (!QStringLiteral("0123456789+-.eE \t").contains(c))
            return false;
        ascii += char(c.unicode());
    }
    const double v = std::strtod(ascii.constData(), nullptr);
    *value = std::isfinite(v) ? v : 0.0;
    return true;
}

void checkNumericValue(const QString &text) {
    const double value = numericValue(text);
    FUZZ_CHECK(std::isfinite(value));
    double expected = 0;
    if (referenceValue(text, &expected)) {
        // A result so small that it underflows may read as 0 either way.
        FUZZ_CHECK(value == expected || (value == 0 && std::fabs(expected) < 1e-300));
    }
    // Reading stops at the number's end: what follows it (the ", 240" after a
    // width) never changes it.
    FUZZ_CHECK(numericValue(text + QStringLiteral(",x")) == value);
}

void checkPlainNumber(double value) {
    const QString text = plainNumber(value);
    FUZZ_CHECK(isPlainNumberText(text));
    if (!std::isfinite(value)) {
        FUZZ_CHECK(text == QLatin1String("0"));
        return;
    }
    const double back = numericValue(text);
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        FUZZ_CHECK(back == value);
    else
        FUZZ_CHECK(std::fabs(back - value) <= 1e-14 * std::fabs(value) + 1e-300);
    // Written and read again, a number keeps its text: a caption saved on
    // every snap does not creep.
    FUZZ_CHECK(plainNumber(back) == text);
}

void checkTime(const QString &text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([01][0-9]|2[0-3]):[0-5][0-9]")));
    const bool valid = isValidTime(text);
    FUZZ_CHECK(valid == pattern.match(text).hasMatch());
    const int minutes = minutesOfTime(text);
    if (!valid) {
        FUZZ_CHECK(minutes == -1);
        return;
    }
    FUZZ_CHECK(minutes >= 0 && minutes < 24 * 60);
    FUZZ_CHECK(QStringLiteral("%1:%2")
                   .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                   .arg(minutes % 60, 2, 10, QLatin1Char('0')) == text);
}

void checkInterval(const QString &seti, const QString &storedCalval, double quickValue) {
    // The calibrated minimum always comes from a caption, so it is a plain number.
    const QString calval = plainNumber(numericValue(storedCalval));
    for (bool exactMode : {false, true}) {
        const double minimum = exactMode ? numericValue(calval) : 1.0;
        const auto accepted = acceptInterval(seti, exactMode, calval);
        FUZZ_CHECK(accepted.has_value() == (numericValue(seti) >= minimum));
        if (accepted) {
            FUZZ_CHECK(isPlainNumberText(*accepted));
            // The interval shown still reads as at least the minimum, and OK on
            // it again changes nothing.
            FUZZ_CHECK(numericValue(*accepted) >= minimum);
            FUZZ_CHECK(acceptInterval(*accepted, exactMode, calval) == accepted);
        }
    }
    for (bool addMode : {false, true}) {
        const QString set = quickSet(seti, quickValue, addMode);
        FUZZ_CHECK(isPlainNumberText(set));
        if (!addMode)
            FUZZ_CHECK(set == plainNumber(quickValue));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    checkNumericValue(text);
    checkPlainNumber(numericValue(text));
    checkTime(text);

    // Any bit pattern as a double: infinities, NaNs, subnormals, huge values.
    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        checkPlainNumber(bits);
    }

    // "seti|calval": the interval box against a calibrated minimum.
    const QStringList parts = text.split(QLatin1Char('|'));
    static const double kQuickValues[] = {5, 15, 20, 30, 45, 60, 120, 300};
    checkInterval(parts.value(0), parts.value(1), kQuickValues[size % 8]);
    return 0;
}
