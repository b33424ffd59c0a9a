// The PCX run coder on arbitrary lines: every way it can run on this
// processor (the widest vectors where it has them, SSE2, a byte at a time)
// must write exactly the coding the format defines, which decodes back to
// the line, and must keep within the room it is given.

#include "device/pcx_runs.h"
#include "fuzz_bytes.h"
#include "fuzz_check.h"
#include "pcx_runs_reference.h"

#include <cstring>
#include <vector>

using namespace pixlo;

namespace {

using Coder = uchar *(*)(const uchar *, int, uchar *);

// The line coded by coder, read from a buffer whose room past the line holds
// `filler`, and written into exactly the room the coder may use, so that the
// sanitizer catches a read or a write beyond it.
QByteArray codeWith(Coder coder, const QByteArray &line, uchar filler) {
    std::vector<uchar> in(size_t(line.size() + kPcxRunSlack), filler);
    std::memcpy(in.data(), line.constData(), size_t(line.size()));
    std::vector<uchar> out(size_t(2 * line.size() + kPcxRunSlack));
    const uchar *end = coder(in.data(), int(line.size()), out.data());
    FUZZ_CHECK(end >= out.data() && end - out.data() <= 2 * line.size());
    return QByteArray(reinterpret_cast<const char *>(out.data()), int(end - out.data()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes input(data, size);
    const uint8_t mode = input.header();
    // Bytes past the line that would change the coding if they were read as
    // part of it: the line's own last byte, or any value.
    const uint8_t filler = input.header();
    const QByteArray line = input.rest(mode & 1, 1 << 13);
    const uchar past = mode & 2 || line.isEmpty() ? filler : uchar(line.back());

    const QByteArray expected = reference::pcxRuns(line);
    FUZZ_CHECK(reference::decodedPcxRuns(expected) == line);
    FUZZ_CHECK(codeWith(detail::encodePcxRunsByteByByte, line, past) == expected);
    FUZZ_CHECK(codeWith(detail::encodePcxRunsPortably, line, past) == expected);
    // The widest vectors, where this processor has them.
    FUZZ_CHECK(codeWith(encodePcxRuns, line, past) == expected);
    return 0;
}
