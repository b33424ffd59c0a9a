#include "device/band_deflate.h"
#include "device/png_encoder.h"
#include "test_pictures.h"

#include <QImage>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

enum class RowContent {
    Ramps,   // gentle ramps
    Noise,   // which deflate cannot shrink, so the output outgrows any first guess
    OneByte, // one value throughout
    Skewed,  // value k about once in 2^(k+1) bytes: an optimal code would be over 15 bits long
};

// Row `row` of a test picture.
void makeTestRow(int row, uchar *into, int rowBytes, RowContent content = RowContent::Ramps) {
    quint32 seed = quint32(row) * 2654435761u + 1;
    for (int i = 0; i < rowBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        switch (content) {
        case RowContent::Ramps:
            into[i] = uchar((i / 3 + row) % 251);
            break;
        case RowContent::Noise:
            into[i] = uchar(seed >> 24);
            break;
        case RowContent::OneByte:
            into[i] = 7;
            break;
        case RowContent::Skewed:
            into[i] =
                uchar(qCountTrailingZeroBits(quint32(row) * quint32(rowBytes) + quint32(i) + 1));
            break;
        }
    }
}

QByteArray inflated(const QByteArray &stream, qint64 expectedSize, int *zlibResult) {
    QByteArray out(int(expectedSize) + 1, '\0'); // one byte more: no room for too much
    uLongf length = uLongf(out.size());
    *zlibResult =
        uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                   reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size()));
    out.resize(int(length));
    return out;
}

} // namespace

Q_DECLARE_METATYPE(RowContent)
Q_DECLARE_METATYPE(pixlo::DeflateMethod)

namespace {

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// The chunks of a PNG file, each CRC checked; empty when anything is wrong.
QVector<Chunk> pngChunks(const QByteArray &file) {
    if (!file.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return {};
    QVector<Chunk> chunks;
    for (int at = 8; at < file.size();) {
        if (file.size() - at < 12)
            return {};
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (length > quint32(file.size() - at - 12))
            return {};
        const QByteArray typeAndData = file.mid(at + 4, int(length) + 4);
        const quint32 crc = qFromBigEndian<quint32>(file.constData() + at + 8 + length);
        if (crc != crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                         uInt(typeAndData.size())))
            return {};
        chunks << Chunk{typeAndData.left(4), typeAndData.mid(4)};
        at += 12 + int(length);
    }
    return chunks;
}

// Encodes on a thread of its own, as the device's picture worker does.
bool encodeOffTheGuiThread(const QImage &image, QByteArray *encoded, QString *error) {
    bool encodedWell = false;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { encodedWell = encodePng(image, encoded, error); }));
    worker->start();
    worker->wait();
    return encodedWell;
}

} // namespace

class PngEncoderTest : public QObject {
    Q_OBJECT
private slots:
    // However the rows are cut into bands and deflated, the pieces join
    // into one zlib stream that inflates (its Adler-32 checked) to exactly
    // the rows.
    void bandsJoinIntoOneStream_data() {
        QTest::addColumn<DeflateMethod>("method");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowBytes");
        QTest::addColumn<int>("bands");
        QTest::addColumn<RowContent>("content");
        for (const auto method : {DeflateMethod::FindRepeats, DeflateMethod::LiteralsOnly}) {
            const char *name = method == DeflateMethod::FindRepeats ? "repeats" : "literals";
            auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s, %s", name, what) << method;
            };
            row("one band") << 300 << 4501 << 1 << RowContent::Ramps;
            row("two bands") << 300 << 4501 << 2 << RowContent::Ramps;
            row("five bands, rows not evenly shared") << 301 << 1001 << 5 << RowContent::Ramps;
            row("more bands than rows") << 3 << 100 << 8 << RowContent::Ramps;
            row("one row") << 1 << 7 << 2 << RowContent::Ramps;
            row("no rows") << 0 << 7 << 2 << RowContent::Ramps;
            row("noise outgrows the first guess, two bands")
                << 200 << 6001 << 2 << RowContent::Noise;
            row("noise, one band") << 200 << 6001 << 1 << RowContent::Noise;
            row("one byte value, two bands") << 90 << 3001 << 2 << RowContent::OneByte;
            row("one byte") << 1 << 1 << 1 << RowContent::OneByte;
            row("codes past 15 bits, three bands") << 300 << 4501 << 3 << RowContent::Skewed;
        }
    }
    void bandsJoinIntoOneStream() {
        QFETCH(DeflateMethod, method);
        QFETCH(int, rows);
        QFETCH(int, rowBytes);
        QFETCH(int, bands);
        QFETCH(RowContent, content);
        const RowMaker makeRow = [rowBytes, content](int row, uchar *into) {
            makeTestRow(row, into, rowBytes, content);
        };
        QByteArray expected(rows * rowBytes, '\0');
        for (int row = 0; row < rows; ++row)
            makeRow(row, reinterpret_cast<uchar *>(expected.data()) + row * rowBytes);

        // Each piece comes with room in front, kept free.
        const int headroom = 5;
        QByteArray stream;
        int pieces = 0;
        QVERIFY(deflateRowBandsInOrder(rows, rowBytes, makeRow, bands, headroom, method,
                                       [&](QByteArray &piece) {
                                           stream += piece.mid(headroom);
                                           ++pieces;
                                           return piece.size() >= headroom;
                                       }));
        QCOMPARE(pieces, qMax(1, qMin(bands, rows)));
        int result = Z_OK;
        const QByteArray back = inflated(stream, expected.size(), &result);
        QCOMPARE(result, Z_OK);
        QVERIFY(back == expected);
    }

    // A piece refused stops the compression: no later piece is offered, and
    // the bands still queued are never run.
    void aRefusedPieceStopsTheRest() {
        const int rowBytes = 3001;
        const RowMaker makeRow = [rowBytes](int row, uchar *into) {
            makeTestRow(row, into, rowBytes);
        };
        int offered = 0;
        QVERIFY(!deflateRowBandsInOrder(400, rowBytes, makeRow, 6, 0, DeflateMethod::FindRepeats,
                                        [&](QByteArray &) { return ++offered < 2; }));
        QCOMPARE(offered, 2);
    }

    // Off the GUI thread a large picture is deflated in bands (an IDAT chunk
    // each); the file is still one valid PNG, every chunk's CRC and the
    // data's Adler-32 right, and reads back exactly, at each depth.
    void picturesInBandsReadBackExactly_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("colourType");
        QTest::newRow("24 bit") << noisyPicture(901, 403) << 8 << 2;
        QTest::newRow("8 bit") << indexedPicture(1501, 1201, 256) << 8 << 3;
        QTest::newRow("4 bit, width not a whole byte") << indexedPicture(1501, 2401, 16) << 4 << 3;
    }
    void picturesInBandsReadBackExactly() {
        QFETCH(QImage, image);
        QFETCH(int, depth);
        QFETCH(int, colourType);
        QByteArray file;
        QString error;
        QVERIFY2(encodeOffTheGuiThread(image, &file, &error), qPrintable(error));
        const QVector<Chunk> chunks = pngChunks(file);
        QVERIFY(!chunks.isEmpty());
        QCOMPARE(chunks.first().type, QByteArray("IHDR"));
        QCOMPARE(int(chunks.first().data[8]), depth);
        QCOMPARE(int(chunks.first().data[9]), colourType);
        QCOMPARE(chunks.last().type, QByteArray("IEND"));
        QByteArray stream;
        int idats = 0;
        for (const Chunk &chunk : chunks) {
            if (chunk.type == "IDAT") {
                stream += chunk.data;
                ++idats;
            }
        }
        QVERIFY2(idats >= 2, qPrintable(QString::number(idats)));
        const int rowBytes =
            1 + (colourType == 2 ? 3 * image.width() : (image.width() * depth + 7) / 8);
        int result = Z_OK;
        const QByteArray rows = inflated(stream, qint64(rowBytes) * image.height(), &result);
        QCOMPARE(result, Z_OK);
        QCOMPARE(rows.size(), rowBytes * image.height());

        const QImage back = QImage::fromData(file, "png");
        QVERIFY(!back.isNull());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 image.convertToFormat(QImage::Format_RGB32));
    }

    // Written a piece at a time, the file comes as the head, each band's
    // IDAT chunk whole, then the end: together the bytes encodePng makes.
    void piecesAreWholeChunks() {
        const QImage image = noisyPicture(1201, 911);
        QVector<QByteArray> pieces;
        QVERIFY(writePng(image, [&pieces](const char *data, qint64 size) {
            pieces << QByteArray(data, int(size));
            return true;
        }));
        QByteArray file, expected;
        for (const QByteArray &piece : pieces)
            file += piece;
        QString error;
        QVERIFY2(encodePng(image, &expected, &error), qPrintable(error));
        QVERIFY(file == expected);

        const QVector<Chunk> chunks = pngChunks(file);
        QVERIFY(chunks.size() >= 4); // IHDR, at least two IDAT, IEND
        QCOMPARE(pieces.size(), chunks.size());
        for (int i = 1; i < pieces.size(); ++i) {
            const QVector<Chunk> inPiece =
                pngChunks(QByteArray("\x89PNG\r\n\x1a\n", 8) + pieces[i]);
            QCOMPARE(inPiece.size(), 1);
            QCOMPARE(inPiece.first().type,
                     i + 1 < pieces.size() ? QByteArray("IDAT") : QByteArray("IEND"));
        }
    }

    // The GUI thread deflates every band itself and never waits for another
    // thread; the bands, and so the file, are the same on any thread.
    void theGuiThreadDeflatesAlone() {
        const int rows = 400, rowBytes = 4000;
        QVERIFY(deflateBandsFor(qint64(rows) * rowBytes) >= 2);
        QSet<QThread *> threads;
        QMutex lock;
        const RowMaker makeRow = [&](int row, uchar *into) {
            makeTestRow(row, into, rowBytes);
            QMutexLocker locked(&lock);
            threads << QThread::currentThread();
        };
        int pieces = 0;
        QVERIFY(deflateRowBandsInOrder(rows, rowBytes, makeRow, 6, 0, DeflateMethod::LiteralsOnly,
                                       [&](QByteArray &) {
                                           ++pieces;
                                           return true;
                                       }));
        QCOMPARE(pieces, 6);
        QCOMPARE(threads, QSet<QThread *>{QThread::currentThread()});

        const QImage image = noisyPicture(901, 403);
        QByteArray here, elsewhere;
        QString error;
        QVERIFY2(encodePng(image, &here, &error), qPrintable(error));
        QVERIFY2(encodeOffTheGuiThread(image, &elsewhere, &error), qPrintable(error));
        QVERIFY(here == elsewhere);
    }
};

QTEST_MAIN(PngEncoderTest)
#include "tst_png_encoder.moc"
