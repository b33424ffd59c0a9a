#pragma once

#include <QByteArray>

#include <functional>

namespace pixlo {

// Writes row `row`, as it is to be compressed, into `into` (rowBytes long).
using RowMaker = std::function<void(int row, uchar *into)>;

// Takes one piece of a compressed stream; false stops the compression.
using PieceTaker = std::function<bool(QByteArray &piece)>;

// How the rows are deflated: searching for repeats at the fastest level
// (for rows that repeat, such as palette indices), or as literals alone with
// a code fitted to each stretch of rows (for filtered camera rows, whose
// repeats are too short to pay: as small, at a few times the speed).
enum class DeflateMethod { FindRepeats, LiteralsOnly };

// Compresses `rows` rows of rowBytes bytes each, as makeRow gives them, into
// one zlib stream by `method`. The rows are cut into
// `bands` bands of whole rows, each deflated as a stream of its own (the
// calling thread takes the first, other threads the rest, and the calling
// thread any band no other thread has begun by the time it wants it; on the
// GUI thread, which must never wait for another thread, it takes all) and
// ended on a byte boundary, so that the pieces, in order, join into one
// valid stream: the first (after the headroom) starts with the zlib header, the last ends with
// the Adler-32 of all the rows. Each piece goes to `take` on the calling
// thread, in order, as soon as it and all before it are done, while later
// bands are still being compressed; it starts with `headroom` free bytes for
// the caller's own use and may be changed or taken over. False when the
// compressor fails, memory runs out or `take` refuses a piece; no thread
// works on the rows once it has returned.
bool deflateRowBandsInOrder(int rows, int rowBytes, const RowMaker &makeRow, int bands,
                            int headroom, DeflateMethod method, const PieceTaker &take);

// How many bands `bytes` bytes of rows are cut into: one for a small picture.
// It depends on the size alone, so that a picture makes the same file on
// any thread.
int deflateBandsFor(qint64 bytes);

} // namespace pixlo
