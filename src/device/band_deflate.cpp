#include "device/band_deflate.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <memory>
#include <new>
#include <vector>

namespace pixlo {

namespace {

// Rows are made and deflated this much at a time, so that the compressor
// reads them while they are still in the cache.
constexpr int kChunkBytes = 64 * 1024;
// Under this much per band a second thread costs more than it saves.
constexpr qint64 kBandBytes = 256 * 1024;
constexpr int kMaxBands = 8;
constexpr qint64 kMaxPiece = 0x7fff0000; // what a QByteArray holds

// Deflate with a 32 KB window at the fastest level (RFC 1950).
constexpr char kZlibHeader[] = {'\x78', '\x01'};

Q_GLOBAL_STATIC(QThreadPool, bandWorkers)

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

    const int chunkRows = qMax(1, kChunkBytes / qMax(1, rowBytes));
    std::vector<uchar> chunk(size_t(chunkRows) * size_t(rowBytes));
    // Camera pictures deflate to about two thirds.
    band.deflated.resize(
        int(qMin(kMaxPiece, band.headroom + qint64(band.count) * rowBytes * 3 / 4 + kChunkBytes)));
    qint64 used = band.headroom;
    int row = band.first;
    const int end = band.first + band.count;
    do {
        const int rows = qMin(chunkRows, end - row);
        for (int i = 0; i < rows; ++i)
            makeRow(row + i, chunk.data() + size_t(i) * size_t(rowBytes));
        row += rows;
        const size_t bytes = size_t(rows) * size_t(rowBytes);
        band.adler = isal_adler32(band.adler, chunk.data(), bytes);
        stream->next_in = chunk.data();
        stream->avail_in = uint32_t(bytes);
        stream->end_of_stream = row == end && band.last;
        stream->flush = row == end && !band.last ? SYNC_FLUSH : NO_FLUSH;
        do {
            if (!growOutput(band.deflated, used))
                return;
            stream->next_out = reinterpret_cast<uint8_t *>(band.deflated.data()) + used;
            stream->avail_out = uint32_t(band.deflated.size() - used);
            if (isal_deflate(stream.get()) != COMP_OK)
                return;
            used = band.deflated.size() - stream->avail_out;
        } while (stream->avail_out == 0);
        if (stream->avail_in != 0)
            return;
    } while (row < end);
    if (band.last && stream->internal_state.state != ZSTATE_END)
        return;
    band.deflated.resize(int(used));
    band.ok = true;
}

void deflateBandOrFail(Band &band, int rowBytes, const RowMaker &makeRow) {
    try {
        deflateBand(band, rowBytes, makeRow);
    } catch (const std::bad_alloc &) {
        band.ok = false;
    }
}

// A band for another thread; whoever runs it, waitUntilDone() returns once
// it has run.
class BandJob : public QRunnable {
public:
    BandJob(Band &band, int rowBytes, const RowMaker &makeRow)
        : m_band(band), m_rowBytes(rowBytes), m_makeRow(makeRow) {
        setAutoDelete(false);
    }
    void run() override {
        deflateBandOrFail(m_band, m_rowBytes, m_makeRow);
        m_done.release();
    }
    void waitUntilDone() { m_done.acquire(); }

private:
    Band &m_band;
    const int m_rowBytes;
    const RowMaker &m_makeRow;
    QSemaphore m_done;
};

} // namespace

QVector<QByteArray> deflateRowBands(int rows, int rowBytes, const RowMaker &makeRow, int bands,
                                    int headroom) {
    bands = qBound(1, bands, qMax(1, rows));
    std::vector<Band> parts(size_t(bands), Band{});
    for (int i = 0; i < bands; ++i) {
        Band &band = parts[size_t(i)];
        band.first = int(qint64(rows) * i / bands);
        band.count = int(qint64(rows) * (i + 1) / bands) - band.first;
        band.last = i == bands - 1;
    }
    parts.front().headroom = headroom + int(sizeof kZlibHeader);

    // Every job is made before any starts, so that none is left running if
    // memory runs out.
    std::vector<std::unique_ptr<BandJob>> jobs;
    for (int i = 1; i < bands; ++i)
        jobs.push_back(std::make_unique<BandJob>(parts[size_t(i)], rowBytes, makeRow));
    for (const auto &job : jobs)
        bandWorkers()->start(job.get());
    deflateBandOrFail(parts.front(), rowBytes, makeRow);
    // Bands still waiting for a thread are done here rather than waited for.
    for (const auto &job : jobs) {
        if (bandWorkers()->tryTake(job.get()))
            job->run();
    }
    for (const auto &job : jobs)
        job->waitUntilDone();

    QVector<QByteArray> pieces;
    uLong adler = parts.front().adler;
    for (Band &band : parts) {
        if (!band.ok)
            return {};
        if (&band != &parts.front())
            adler = adler32_combine(adler, band.adler, z_off_t(qint64(band.count) * rowBytes));
        pieces << std::move(band.deflated);
    }
    memcpy(pieces.first().data() + headroom, kZlibHeader, sizeof kZlibHeader);
    const char trailer[] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
    pieces.last().append(trailer, int(sizeof trailer));
    return pieces;
}

int deflateBandsFor(qint64 bytes) {
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return 1;
    return int(qBound<qint64>(1, qMin<qint64>(QThread::idealThreadCount(), kMaxBands),
                              bytes / kBandBytes));
}

} // namespace pixlo
