#pragma once

#include <QtGlobal>

namespace pixlo {

// Bytes the run coder may read past the end of a line, and write past the
// end of what it puts out: the line's buffer and the output need that much
// room beyond them (its content there does not matter and is never coded).
constexpr int kPcxRunSlack = 64;

// Appends the PCX run-length coding of one plane line of count bytes to out
// and returns the new end: a byte below 0xC0 that does not repeat stands for
// itself, anything else takes a count byte (0xC0 | 1..63) before its value,
// and each run is as long as it can be (greedy, at most 63). out has room
// for 2 * count + kPcxRunSlack bytes.
// Uses the widest vectors the processor has.
uchar *encodePcxRuns(const uchar *line, int count, uchar *out);

namespace detail {

// The same coding without the widest vectors, as every processor runs it:
// the two must agree.
uchar *encodePcxRunsPortably(const uchar *line, int count, uchar *out);

// The same again with no vectors at all, a byte at a time, as a build
// without SSE2 codes: it must agree with both.
uchar *encodePcxRunsByteByByte(const uchar *line, int count, uchar *out);

} // namespace detail

} // namespace pixlo
