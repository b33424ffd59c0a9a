#pragma once

#include <QByteArray>
#include <QVector>

#include <functional>

namespace pixlo {

// Writes row `row`, as it is to be compressed, into `into` (rowBytes long).
using RowMaker = std::function<void(int row, uchar *into)>;

// Compresses `rows` rows of rowBytes bytes each, as makeRow gives them, into
// one zlib stream at the fastest deflate level. The rows are cut into
// `bands` bands of whole rows, each deflated as a stream of its own on its own
// thread (the calling thread takes the first, and any band no other thread has
// begun by the time it is done) and ended on a byte boundary, so that the
// pieces, in order, join into one valid stream: the first piece starts with
// the zlib header, the last ends with the Adler-32 of all the rows. The first
// piece has `headroom` bytes left free at its front, for the caller's own
// header. Empty when the compressor fails (or memory runs out).
QVector<QByteArray> deflateRowBands(int rows, int rowBytes, const RowMaker &makeRow, int bands,
                                    int headroom = 0);

// How many bands pay for `bytes` bytes of rows on this thread: one for a small
// picture, and on the GUI thread, which must never wait for another thread.
int deflateBandsFor(qint64 bytes);

} // namespace pixlo
