// The band deflater on arbitrary rows, in any number of bands, by both of its
// methods: the pieces it hands on, joined without their headroom, must be one
// zlib stream that inflates to exactly the rows (its Adler-32 checked by
// zlib), ending where the pieces end.

#include "device/band_deflate.h"
#include "fuzz_bytes.h"
#include "fuzz_check.h"

#include <zlib.h>

#include <cstring>

using namespace pixlo;

namespace {

QByteArray inflated(const QByteArray &stream, int expectedSize) {
    QByteArray out(expectedSize + 1, '\0'); // a byte too many shows up
    z_stream z{};
    FUZZ_CHECK(inflateInit(&z) == Z_OK);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    FUZZ_CHECK(result == Z_STREAM_END);
    FUZZ_CHECK(z.avail_in == 0);
    out.resize(int(z.total_out));
    inflateEnd(&z);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes input(data, size);
    const uint8_t mode = input.header();
    const int rowBytes = 1 + (input.header() | (input.header() & 0x0F) << 8);
    const int bands = 1 + (mode >> 1 & 15);
    const int headroom = mode >> 5;
    QByteArray bytes = input.rest(mode & 1, 1 << 17);
    // Whole rows: the last one filled out with zeros.
    const int rows = qMax(1, int((bytes.size() + rowBytes - 1) / rowBytes));
    bytes.append(rows * rowBytes - bytes.size(), '\0');
    const RowMaker makeRow = [&](int row, uchar *into) {
        FUZZ_CHECK(row >= 0 && row < rows);
        std::memcpy(into, bytes.constData() + qint64(row) * rowBytes, size_t(rowBytes));
    };

    for (DeflateMethod method : {DeflateMethod::FindRepeats, DeflateMethod::LiteralsOnly}) {
        QByteArray stream;
        const bool ok = deflateRowBandsInOrder(rows, rowBytes, makeRow, bands, headroom, method,
                                               [&](QByteArray &piece) {
                                                   FUZZ_CHECK(piece.size() >= headroom);
                                                   stream += piece.mid(headroom);
                                                   return true;
                                               });
        FUZZ_CHECK(ok);
        FUZZ_CHECK(inflated(stream, int(bytes.size())) == bytes);
    }
    return 0;
}
