/*
 * Holds the PCX run-length coders to one result, byte for byte: encodePcxRuns() and its portable
 * and byte-by-byte variants are compared with a reference coder. Lines go through codeWith(),
 * which gives a coder its padded buffers and cuts the output to the length written. Random lines
 * come from fixed seeds, so a failure repeats.
 */
#include "device/pcx_runs.h"
#include "pcx_runs_reference.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using namespace pixlo;

namespace {

using Coder = uchar *(*)(const uchar *, int, uchar *);

// The line coded by coder, from a buffer with the room past its end the
// coder may read, filled with bytes that would change the result if read as
// part of the line.
QByteArray codeWith(Coder coder, const QByteArray &line) {
    // The padding repeats the line's last byte: a coder that counted it in would lengthen the last
    // run, 62 bytes of 0x11 coming out as 63 or more. An empty line has no last byte, hence the 0.
    std::vector<uchar> in(size_t(line.size() + kPcxRunSlack),
                          uchar(line.isEmpty() ? 0 : line.back()));
    std::copy(line.cbegin(), line.cend(), in.begin());
    // The worst case doubles the line: a lone byte of 0xC0 or above needs a count byte before it,
    // so 0xC0 becomes 0xC1 0xC0.
    std::vector<uchar> out(size_t(2 * line.size() + kPcxRunSlack));
    const uchar *end = coder(in.data(), line.size(), out.data());
    return QByteArray(reinterpret_cast<const char *>(out.data()), int(end - out.data()));
}

QByteArray repeated(char value, int count) {
    return QByteArray(count, value);
}

} // namespace

class PcxRunsTest : public QObject {
    Q_OBJECT

private slots:
    // Lines around the coder's 64-byte blocks: runs that cross a block's end
    // or pass 63, bytes of 0xC0 and above at every place of a block, and
    // photo-like noise.
    void codesAsTheFormatDefines_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("one byte") << QByteArray("\x05", 1);
        QTest::newRow("one high byte") << QByteArray("\xC0", 1);
        for (int length : {62, 63, 64, 65, 66, 127, 128, 129, 200, 4500})
            QTest::addRow("one run of %d", length) << repeated('\x11', length);
        // A count byte holds at most 63, so 64 bytes of 0xFF become 0xFF 0xFF for the first 63 and
        // 0xC1 0xFF for the one left.
        for (int length : {63, 64, 65, 130})
            QTest::addRow("one high run of %d", length) << repeated('\xFF', length);
        for (int at : {0, 1, 31, 62, 63, 64, 65, 127, 128}) {
            QByteArray line(200, '\x00');
            for (int i = 0; i < line.size(); ++i)
                line[i] = char(i % 0xC0); // no two neighbours equal
            line[at] = '\xC7';
            QTest::addRow("a high byte at %d", at) << line;
            QByteArray run = line;
            run.replace(at, 3, "\x42\x42\x42");
            QTest::addRow("a run of 3 from %d", at) << run;
        }
        for (int start : {0, 1, 2, 30, 60, 61, 62, 63, 64}) {
            QByteArray line(start, '\x00');
            for (int i = 0; i < start; ++i)
                line[i] = char(i % 2 ? 0x20 : 0x21);
            // 70 splits into 63 and 7. From 60 the run covers 60 to 129 and so crosses the block
            // ends at 64 and 128.
            QTest::addRow("a run of 70 from %d, and after it", start)
                << line + repeated('\x33', 70) + QByteArray("\x34\xC1\x35\x35", 4);
        }
        QByteArray alternating(150, '\x00');
        for (int i = 0; i < alternating.size(); ++i)
            alternating[i] = char(i % 2 ? 0x50 : 0xD0);
        for (int length : {61, 62, 63, 64, 65, 66})
            for (int start : {0, 1, 2})
                QTest::addRow("a run of %d from %d, then other bytes", length, start)
                    << alternating.left(start) + repeated('\x44', length) + alternating;
        QByteArray everyHigh;
        for (int i = 0; i < 256; ++i)
            everyHigh += char(0xC0 + i % 64);
        // These 256 bytes code to 512, the full doubled length codeWith() reckons with.
        QTest::newRow("every byte high, no runs") << everyHigh;
        QByteArray pairs;
        for (int i = 0; i < 300; ++i)
            pairs += char(0xBE + i / 2 % 4);
        QTest::newRow("runs of 2 across 0xC0") << pairs;
        QRandomGenerator random(7);
        for (int kind = 0; kind < 3; ++kind) {
            QByteArray noise(1501, '\x00');
            for (int i = 0; i < noise.size(); ++i) {
                const quint32 r = random.generate();
                // Kind 0 is pure noise. Kinds 1 and 2 draw a new byte about once in 6 or 90 places
                // and otherwise repeat the one before, for short runs and runs past 63; the first
                // byte has none before it to repeat.
                noise[i] = kind == 0 ? char(r)
                                     : (r % (kind == 1 ? 6 : 90) == 0 || i == 0 ? char(r >> 8)
                                                                                : noise[i - 1]);
            }
            QTest::addRow("noise, kind %d", kind) << noise;
        }
    }
    void codesAsTheFormatDefines() {
        QFETCH(QByteArray, line);
        const QByteArray expected = reference::pcxRuns(line);
        QCOMPARE(codeWith(encodePcxRuns, line), expected);
        QCOMPARE(codeWith(detail::encodePcxRunsPortably, line), expected);
        QCOMPARE(codeWith(detail::encodePcxRunsByteByByte, line), expected);
        // Decoding checks the reference itself, as a mistake there would otherwise be demanded of
        // all three coders.
        QCOMPARE(reference::decodedPcxRuns(expected), line);
    }

    // Long lines of dense runs and high bytes, as an 8-bit dithered picture
    // has them (with wide vectors, most blocks go the wide way).
    void longDenseLinesCodeAsTheFormatDefines() {
        QRandomGenerator random(11);
        for (int round = 0; round < 200; ++round) {
            QByteArray line(int(random.bounded(65, 3000)), '\x00');
            // Of the 80 values from 0xB0 to 0xFF, 64 need a count byte even when alone; about one
            // byte in four repeats its neighbour. Lengths start at 65, past one block.
            for (int i = 0; i < line.size(); ++i)
                line[i] = random.bounded(4) == 0 && i > 0 ? line[i - 1]
                                                          : char(random.bounded(0xB0, 0x100));
            const QByteArray expected = reference::pcxRuns(line);
            QCOMPARE(codeWith(encodePcxRuns, line), expected);
            QCOMPARE(codeWith(detail::encodePcxRunsPortably, line), expected);
        }
    }
};

QTEST_APPLESS_MAIN(PcxRunsTest)
#include "tst_pcx_runs.moc"
