#pragma once

#include <QString>

namespace pixlo {

// The number at the start of a text: blanks are skipped, reading stops at the
// first character that cannot continue the number, and a text without a
// number reads as 0. Labels holding numbers (interval, countdown, counter,
// calibrated minimum) are always read this way.
double numericValue(const QString &text);

// The length of the number that starts at `from` (sign, digits, fraction,
// and an exponent only when digits follow it); 0 when none starts there.
int numberPrefixLength(const QString &text, int from = 0);

// The greatest whole number not above the value (-2.4 gives -3).
double wholePart(double value);

// Plain decimal text in the general number format: no leading blank, no
// trailing zeros, fractions kept ("10", "2.5", "-3").
QString plainNumber(double value);

// A number as the settings file writes it: one blank before a value that is
// not negative (" 60", " 0"), the minus sign before a negative one ("-5").
QString signedNumber(long long value);

} // namespace pixlo
