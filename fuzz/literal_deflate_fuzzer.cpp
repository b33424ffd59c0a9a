// The literal deflater on arbitrary bytes cut into blocks at arbitrary
// places: zlib must inflate what it writes to the same bytes, whether the
// stream is ended or left open with a sync flush for more to follow, and the
// bytes before where it starts must stay as they were.

#include "device/literal_deflate.h"
#include "fuzz_bytes.h"
#include "fuzz_check.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

using namespace pixlo;

namespace {

// Raw deflate data inflated by zlib; *ended says whether it marked its end.
QByteArray inflated(const QByteArray &deflated, bool *ended) {
    z_stream stream{};
    FUZZ_CHECK(inflateInit2(&stream, -15) == Z_OK);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(deflated.constData()));
    stream.avail_in = uInt(deflated.size());
    QByteArray out;
    int result = Z_OK;
    while (result == Z_OK) {
        char buffer[65536];
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_SYNC_FLUSH);
        out.append(buffer, int(sizeof buffer - stream.avail_out));
        // No progress with all the input taken: an open stream's end.
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            result = Z_OK;
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    FUZZ_CHECK(result == Z_OK || result == Z_STREAM_END);
    FUZZ_CHECK(stream.avail_in == 0); // nothing after the data
    *ended = result == Z_STREAM_END;
    inflateEnd(&stream);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes input(data, size);
    const uint8_t mode = input.header();
    const bool asRuns = mode & 1;
    const bool final = mode & 2;
    const int blocks = 1 + (mode >> 2 & 7);
    const int from = mode >> 5; // bytes before the stream, kept as they are
    std::vector<uint8_t> cuts;
    for (int i = 1; i < blocks; ++i)
        cuts.push_back(input.header());
    std::sort(cuts.begin(), cuts.end());
    const QByteArray bytes = input.rest(asRuns, 1 << 18);

    QByteArray out(from, '\x5A');
    LiteralDeflater deflater(&out, from);
    qint64 start = 0;
    for (int i = 0; i < blocks; ++i) {
        const qint64 end =
            i + 1 < blocks ? qint64(bytes.size()) * cuts[size_t(i)] / 256 : bytes.size();
        deflater.addBlock(reinterpret_cast<const uchar *>(bytes.constData()) + start,
                          size_t(end - start), final && i + 1 == blocks);
        start = end;
    }
    const qint64 written = deflater.finish();
    FUZZ_CHECK(written == out.size() && written >= from);
    FUZZ_CHECK(out.left(from) == QByteArray(from, '\x5A'));

    bool ended = false;
    FUZZ_CHECK(inflated(out.mid(from), &ended) == bytes);
    FUZZ_CHECK(ended == final);
    return 0;
}
