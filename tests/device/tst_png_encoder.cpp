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

// Row `row` of a test picture: noise where `noise` (which deflate cannot
// shrink, so the output outgrows any first guess), else gentle ramps.
void makeTestRow(int row, uchar *into, int rowBytes, bool noise) {
    quint32 seed = quint32(row) * 2654435761u + 1;
    for (int i = 0; i < rowBytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        into[i] = noise ? uchar(seed >> 24) : uchar((i / 3 + row) % 251);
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
    // However the rows are cut into bands, the pieces join into one zlib
    // stream that inflates (its Adler-32 checked) to exactly the rows.
    void bandsJoinIntoOneStream_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowBytes");
        QTest::addColumn<int>("bands");
        QTest::addColumn<bool>("noise");
        QTest::newRow("one band") << 300 << 4501 << 1 << false;
        QTest::newRow("two bands") << 300 << 4501 << 2 << false;
        QTest::newRow("five bands, rows not evenly shared") << 301 << 1001 << 5 << false;
        QTest::newRow("more bands than rows") << 3 << 100 << 8 << false;
        QTest::newRow("one row") << 1 << 7 << 2 << false;
        QTest::newRow("no rows") << 0 << 7 << 2 << false;
        QTest::newRow("noise outgrows the first guess, two bands") << 200 << 6001 << 2 << true;
        QTest::newRow("noise, one band") << 200 << 6001 << 1 << true;
    }
    void bandsJoinIntoOneStream() {
        QFETCH(int, rows);
        QFETCH(int, rowBytes);
        QFETCH(int, bands);
        QFETCH(bool, noise);
        const RowMaker makeRow = [rowBytes, noise](int row, uchar *into) {
            makeTestRow(row, into, rowBytes, noise);
        };
        QByteArray expected(rows * rowBytes, '\0');
        for (int row = 0; row < rows; ++row)
            makeRow(row, reinterpret_cast<uchar *>(expected.data()) + row * rowBytes);

        // Each piece comes with room in front, kept free.
        const int headroom = 5;
        QByteArray stream;
        int pieces = 0;
        QVERIFY(deflateRowBandsInOrder(rows, rowBytes, makeRow, bands, headroom,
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
            makeTestRow(row, into, rowBytes, false);
        };
        int offered = 0;
        QVERIFY(!deflateRowBandsInOrder(400, rowBytes, makeRow, 6, 0,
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
            makeTestRow(row, into, rowBytes, false);
            QMutexLocker locked(&lock);
            threads << QThread::currentThread();
        };
        int pieces = 0;
        QVERIFY(deflateRowBandsInOrder(rows, rowBytes, makeRow, 6, 0, [&](QByteArray &) {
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
