#include "device/band_deflate.h"

#include "device/literal_deflate.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace pixlo {

namespace {

// Rows are made and deflated this much at a time, so that the compressor
// reads them while they are still in the cache.
constexpr int kChunkBytes = 64 * 1024;
// Rows are cut into bands of about this much: small enough for the bands to
// share out evenly between threads whatever else keeps a core busy, and for
// the first to be handed on early; large enough for the window each band
// starts afresh not to cost in size.
constexpr qint64 kBandBytes = 512 * 1024;
constexpr int kMaxBands = 64;
constexpr qint64 kMaxPiece = 0x7fff0000; // what a QByteArray holds

// Deflate with a 32 KB window at the fastest level (RFC 1950).
constexpr char kZlibHeader[] = {'\x78', '\x01'};

// One thread fewer than the cores: the thread that asks for the
// compression works on the bands too.
struct BandWorkers : QThreadPool {
    BandWorkers() { setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1)); }
};
Q_GLOBAL_STATIC(BandWorkers, bandWorkers)

// The GUI thread must never wait for another thread.
bool onTheGuiThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

struct Band {
    int first = 0;
    int count = 0;
    bool last = false;
    int headroom = 0; // bytes left at the front of `deflated`
    QByteArray deflated;
    uint32_t adler = 1; // of this band's rows alone
    bool ok = false;
};

// Makes room after `used` bytes of the output, or says there is none.
bool growOutput(QByteArray &out, qint64 used) {
    if (used < out.size())
        return true;
    const qint64 size = qMin(kMaxPiece, used + used / 2 + kChunkBytes);
    if (size <= used)
        return false;
    out.resize(int(size));
    return true;
}

// Makes the band's rows a chunk at a time, so that the compressor reads
// them while they are still in the cache, adds each chunk to the band's
// Adler-32 and hands it to `take` with whether it is the band's last chunk.
// False as soon as take refuses one.
template <typename Take>
bool forEachChunk(Band &band, int rowBytes, const RowMaker &makeRow, Take take) {
    const int chunkRows = qMax(1, kChunkBytes / qMax(1, rowBytes));
    std::vector<uchar> chunk(size_t(chunkRows) * size_t(rowBytes));
    int row = band.first;
    const int end = band.first + band.count;
    do {
        const int rows = qMin(chunkRows, end - row);
        for (int i = 0; i < rows; ++i)
            makeRow(row + i, chunk.data() + size_t(i) * size_t(rowBytes));
        row += rows;
        const size_t bytes = size_t(rows) * size_t(rowBytes);
        band.adler = isal_adler32(band.adler, chunk.data(), bytes);
        if (!take(chunk.data(), bytes, row == end))
            return false;
    } while (row < end);
    return true;
}

// A raw deflate stream of the band's rows; a band other than the last ends
// with a sync flush (an empty stored block), so it stops on a byte boundary
// without marking the end of the stream.
void deflateBand(Band &band, int rowBytes, const RowMaker &makeRow) {
    auto stream = std::make_unique<isal_zstream>();
    isal_deflate_init(stream.get());
    std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
    stream->level = 1;
    stream->level_buf = levelBuffer.data();
    stream->level_buf_size = uint32_t(levelBuffer.size());
    stream->gzip_flag = IGZIP_DEFLATE;

    // Camera pictures deflate to about two thirds.
    band.deflated.resize(
        int(qMin(kMaxPiece, band.headroom + qint64(band.count) * rowBytes * 3 / 4 + kChunkBytes)));
    qint64 used = band.headroom;
    const bool deflated =
        forEachChunk(band, rowBytes, makeRow, [&](uchar *data, size_t bytes, bool lastChunk) {
            stream->next_in = data;
            stream->avail_in = uint32_t(bytes);
            stream->end_of_stream = lastChunk && band.last;
            stream->flush = lastChunk && !band.last ? SYNC_FLUSH : NO_FLUSH;
            do {
                if (!growOutput(band.deflated, used))
                    return false;
                stream->next_out = reinterpret_cast<uint8_t *>(band.deflated.data()) + used;
                stream->avail_out = uint32_t(band.deflated.size() - used);
                if (isal_deflate(stream.get()) != COMP_OK)
                    return false;
                used = band.deflated.size() - stream->avail_out;
            } while (stream->avail_out == 0);
            return stream->avail_in == 0;
        });
    if (!deflated || (band.last && stream->internal_state.state != ZSTATE_END))
        return;
    band.deflated.resize(int(used));
    band.ok = true;
}

// The same as literals alone: a block with a code of its own for each chunk.
void deflateBandAsLiterals(Band &band, int rowBytes, const RowMaker &makeRow) {
    LiteralDeflater deflater(&band.deflated, band.headroom);
    forEachChunk(band, rowBytes, makeRow, [&](uchar *data, size_t bytes, bool lastChunk) {
        deflater.addBlock(data, bytes, lastChunk && band.last);
        return true;
    });
    band.ok = deflater.finish() >= 0;
}

void deflateBandOrFail(Band &band, int rowBytes, const RowMaker &makeRow, DeflateMethod method) {
    try {
        if (method == DeflateMethod::LiteralsOnly)
            deflateBandAsLiterals(band, rowBytes, makeRow);
        else
            deflateBand(band, rowBytes, makeRow);
    } catch (const std::bad_alloc &) {
        band.ok = false;
    }
}

// A band for another thread. Whoever runs it, waitUntilDone() returns once
// it has run; isDone() asks without waiting.
class BandJob : public QRunnable {
public:
    BandJob(Band &band, int rowBytes, const RowMaker &makeRow, DeflateMethod method)
        : m_band(band), m_rowBytes(rowBytes), m_makeRow(makeRow), m_method(method) {
        setAutoDelete(false);
    }
    void run() override {
        deflateBandOrFail(m_band, m_rowBytes, m_makeRow, m_method);
        m_done.release();
    }
    void waitUntilDone() {
        if (!m_seenDone)
            m_done.acquire();
        m_seenDone = true;
    }
    bool isDone() {
        if (!m_seenDone)
            m_seenDone = m_done.tryAcquire();
        return m_seenDone;
    }

private:
    Band &m_band;
    const int m_rowBytes;
    const RowMaker &m_makeRow;
    const DeflateMethod m_method;
    QSemaphore m_done;
    bool m_seenDone = false; // only ever read and set by the thread that waits
};

// The bands of one stream and the jobs that deflate all but the first. The
// calling thread deflates the first band, then hands on every band that is
// done in order, and runs any band no other thread has begun rather than
// wait: it never waits for a thread that has not started, and a band is
// handed on while later ones are still being deflated. On the GUI thread
// no other thread takes part.
class BandRun {
public:
    BandRun(int rows, int rowBytes, const RowMaker &makeRow, int bands, int headroom,
            DeflateMethod method)
        : m_rowBytes(rowBytes), m_makeRow(makeRow), m_method(method) {
        bands = qBound(1, bands, qMax(1, rows));
        m_bands.resize(size_t(bands));
        for (int i = 0; i < bands; ++i) {
            Band &band = m_bands[size_t(i)];
            band.first = int(qint64(rows) * i / bands);
            band.count = int(qint64(rows) * (i + 1) / bands) - band.first;
            band.last = i == bands - 1;
            band.headroom = headroom;
        }
        m_bands.front().headroom += int(sizeof kZlibHeader);
        // Every job is made before any starts, so that none is left running
        // if memory runs out.
        for (int i = 1; i < bands; ++i)
            m_jobs.push_back(
                std::make_unique<BandJob>(m_bands[size_t(i)], rowBytes, makeRow, method));
    }

    // No job may outlive the bands and rows it reads: those not begun are
    // taken back, the others waited for.
    ~BandRun() {
        for (const auto &job : m_jobs) {
            if (m_shared && !bandWorkers()->tryTake(job.get()))
                job->waitUntilDone();
        }
    }

    bool run(int headroom, const PieceTaker &take) {
        m_shared = !onTheGuiThread();
        if (m_shared) {
            for (const auto &job : m_jobs)
                bandWorkers()->start(job.get());
        }
        deflateBandOrFail(m_bands.front(), m_rowBytes, m_makeRow, m_method);
        uint32_t adler = 1;
        for (size_t next = 0; next < m_bands.size(); ++next) {
            runUntilDone(next);
            Band &band = m_bands[next];
            if (!band.ok)
                return false;
            adler = next == 0 ? band.adler
                              : uint32_t(adler32_combine(adler, band.adler,
                                                         z_off_t(qint64(band.count) * m_rowBytes)));
            if (next == 0)
                memcpy(band.deflated.data() + headroom, kZlibHeader, sizeof kZlibHeader);
            if (band.last) {
                const char trailer[] = {char(adler >> 24), char(adler >> 16), char(adler >> 8),
                                        char(adler)};
                band.deflated.append(trailer, int(sizeof trailer));
            }
            if (!take(band.deflated))
                return false;
            band.deflated = QByteArray(); // its memory is not needed any more
        }
        return true;
    }

private:
    BandJob *job(size_t band) const { return m_jobs[band - 1].get(); }

    // Returns once band `band` is deflated, deflating here meanwhile any later
    // band no thread has begun.
    void runUntilDone(size_t band) {
        if (band == 0)
            return; // deflated here first
        if (!m_shared) {
            job(band)->run();
            return;
        }
        while (!job(band)->isDone()) {
            bool ranOne = false;
            for (size_t later = band; later < m_bands.size() && !ranOne; ++later) {
                if (bandWorkers()->tryTake(job(later))) {
                    job(later)->run();
                    ranOne = true;
                }
            }
            if (!ranOne)
                job(band)->waitUntilDone();
        }
    }

    const int m_rowBytes;
    const RowMaker &m_makeRow;
    const DeflateMethod m_method;
    bool m_shared = false; // whether other threads take part
    std::vector<Band> m_bands;
    std::vector<std::unique_ptr<BandJob>> m_jobs;
};

} // namespace

bool deflateRowBandsInOrder(int rows, int rowBytes, const RowMaker &makeRow, int bands,
                            int headroom, DeflateMethod method, const PieceTaker &take) {
    try {
        BandRun run(rows, rowBytes, makeRow, bands, headroom, method);
        return run.run(headroom, take);
    } catch (const std::bad_alloc &) {
        return false;
    }
}

int deflateBandsFor(qint64 bytes) {
    return int(std::clamp<qint64>(bytes / kBandBytes, 1, kMaxBands));
}

} // namespace pixlo
