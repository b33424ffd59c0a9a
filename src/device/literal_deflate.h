#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>

namespace pixlo {

// Writes raw deflate data (RFC 1951) made of literals alone: each block gets
// a Huffman code built from its own byte counts and no repeats are searched
// for. Filtered camera rows have few repeats worth finding, so this comes
// within a percent of a matching compressor's size at a few times its speed.
class LiteralDeflater {
public:
    // Appends to *out from byte `from` on; out grows as needed and is cut to
    // the written length by finish().
    LiteralDeflater(QByteArray *out, qint64 from);

    // One block coding `size` bytes of data (none is allowed); `final` marks
    // the last block of the whole stream.
    void addBlock(const uchar *data, size_t size, bool final);

    // Ends the data on a byte boundary: after the final block by padding,
    // otherwise with an empty stored block (a sync flush), so that what
    // follows can be another deflate stream's blocks. Returns the written
    // length of *out, or -1 when it could not grow.
    qint64 finish();

private:
    void put(uint32_t bits, int count);
    void flushWhole();
    bool reserve(qint64 bytes);

    QByteArray *m_out;
    qint64 m_at;
    uint64_t m_bits = 0; // not yet written, lowest first
    int m_count = 0;     // how many of m_bits are valid
    bool m_final = false;
    bool m_ok = true;
};

} // namespace pixlo
