#pragma once

#include <QByteArray>

// The PCX run coding as the format defines it, a byte at a time, for checking
// the fast coder against: no vectors, no blocks, nothing shared with it.
namespace pixlo::reference {

// Each run as long as it can be, at most 63; a count byte for a run and for a
// single byte of 0xC0 and above.
inline QByteArray pcxRuns(const QByteArray &line) {
    QByteArray coded;
    for (int i = 0; i < line.size();) {
        const auto value = uchar(line[i]);
        int run = 1;
        while (run < 63 && i + run < line.size() && uchar(line[i + run]) == value)
            ++run;
        if (run > 1 || value >= 0xC0)
            coded += char(0xC0 | run);
        coded += char(value);
        i += run;
    }
    return coded;
}

// The line back from its coding; a count byte with nothing after it is kept
// as it is, so that a coder that ends on one shows up as a different line.
inline QByteArray decodedPcxRuns(const QByteArray &coded) {
    QByteArray line;
    for (int i = 0; i < coded.size(); ++i) {
        const auto byte = uchar(coded[i]);
        if (byte >= 0xC0 && i + 1 < coded.size())
            line += QByteArray(byte & 0x3F, coded[++i]);
        else
            line += char(byte);
    }
    return line;
}

} // namespace pixlo::reference
