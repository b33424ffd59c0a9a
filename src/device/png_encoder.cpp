#include "device/png_encoder.h"

#include "device/band_deflate.h"

#include <QByteArray>
#include <QVector>
#include <QtEndian>

#include <isa-l/crc.h>

#include <new>

namespace pixlo {

namespace {

constexpr char kSignature[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
constexpr uchar kFilterNone = 0;
constexpr uchar kFilterSub = 1;
constexpr uchar kColourRgb = 2;
constexpr uchar kColourPalette = 3;

void appendBigEndian(QByteArray &out, quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 chunkCrc(const char *typeAndData, qint64 length) {
    return crc32_gzip_refl(0, reinterpret_cast<const uchar *>(typeAndData), uint64_t(length));
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &data) {
    appendBigEndian(out, quint32(data.size()));
    const int start = out.size();
    out.append(type, 4);
    out.append(data);
    appendBigEndian(out, chunkCrc(out.constData() + start, out.size() - start));
}

// Signature, header and palette: everything before the picture data.
QByteArray fileHead(const QImage &image, const QVector<QRgb> &palette, int depth) {
    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(depth));
    header.append(char(palette.isEmpty() ? kColourRgb : kColourPalette));
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace

    QByteArray head(kSignature, int(sizeof kSignature));
    appendChunk(head, "IHDR", header);
    if (!palette.isEmpty()) {
        QByteArray entries;
        for (const QRgb colour : palette) {
            entries.append(char(qRed(colour)));
            entries.append(char(qGreen(colour)));
            entries.append(char(qBlue(colour)));
        }
        appendChunk(head, "PLTE", entries);
    }
    return head;
}

// Each PNG row: its filter type, then the filtered bytes. Camera pictures
// are filtered Sub (each byte less the same colour's byte to its left): a
// third smaller than unfiltered at the same speed, and as small as Up or
// Paeth. Palette indices are not numbers, so they go unfiltered.
RowMaker rowMaker(const QImage &image, int depth) {
    const int width = image.width();
    if (image.format() != QImage::Format_Indexed8) {
        return [&image, width](int y, uchar *into) {
            const QRgb *pixel = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            *into++ = kFilterSub;
            uchar red = 0, green = 0, blue = 0;
            for (int x = 0; x < width; ++x, into += 3) {
                const QRgb colour = pixel[x];
                into[0] = uchar(qRed(colour) - red);
                into[1] = uchar(qGreen(colour) - green);
                into[2] = uchar(qBlue(colour) - blue);
                red = uchar(qRed(colour));
                green = uchar(qGreen(colour));
                blue = uchar(qBlue(colour));
            }
        };
    }
    if (depth == 8) {
        return [&image, width](int y, uchar *into) {
            into[0] = kFilterNone;
            memcpy(into + 1, image.constScanLine(y), size_t(width));
        };
    }
    return [&image, width](int y, uchar *into) {
        const uchar *index = image.constScanLine(y);
        *into++ = kFilterNone;
        for (int x = 0; x + 1 < width; x += 2)
            *into++ = uchar((index[x] & 0x0f) << 4 | (index[x + 1] & 0x0f));
        if (width % 2)
            *into = uchar((index[width - 1] & 0x0f) << 4);
    };
}

// Length and type, before each chunk's data.
constexpr int kChunkHead = 8;
// The most a PNG chunk, or a QByteArray, holds.
constexpr qint64 kMaxSize = 0x7fff0000;

// What the file is made from: the picture in a format the rows are made
// from, its palette (none for RGB) and the bits a pixel.
struct PngSource {
    QImage image;
    QVector<QRgb> palette;
    int depth = 8;
};

PngSource pngSourceFor(const QImage &source) {
    const bool indexed = source.format() == QImage::Format_Indexed8 ||
                         source.format() == QImage::Format_Mono ||
                         source.format() == QImage::Format_MonoLSB;
    PngSource png;
    png.image = source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed) {
        png.palette = png.image.colorTable().mid(0, 256); // all a byte can index
        if (png.palette.isEmpty())
            png.palette << qRgb(0, 0, 0);
    }
    png.depth = indexed && png.palette.size() <= 16 ? 4 : 8;
    return png;
}

int rowBytesOf(const PngSource &png) {
    return 1 + (png.palette.isEmpty() ? 3 * png.image.width()
                                      : (png.image.width() * png.depth + 7) / 8);
}

// The whole file, a piece at a time: the head, each band of compressed rows
// as an IDAT chunk of its own as soon as it and all before it are
// compressed, the end.
bool makeFile(const PngSource &png, const PieceTaker &take) {
    if (png.image.isNull())
        return false;
    QByteArray head = fileHead(png.image, png.palette, png.depth);
    if (!take(head))
        return false;
    const int rowBytes = rowBytesOf(png);
    const qint64 rawBytes = qint64(rowBytes) * png.image.height();
    const bool compressed = deflateRowBandsInOrder(
        png.image.height(), rowBytes, rowMaker(png.image, png.depth), deflateBandsFor(rawBytes),
        kChunkHead,
        png.palette.isEmpty() ? DeflateMethod::LiteralsOnly : DeflateMethod::FindRepeats,
        [&take](QByteArray &piece) {
            const int length = piece.size() - kChunkHead;
            if (length > kMaxSize - kChunkHead - 4)
                return false;
            qToBigEndian(quint32(length), piece.data());
            memcpy(piece.data() + 4, "IDAT", 4);
            appendBigEndian(piece, chunkCrc(piece.constData() + 4, 4 + qint64(length)));
            return take(piece);
        });
    if (!compressed)
        return false;
    QByteArray end;
    appendChunk(end, "IEND", QByteArray());
    return take(end);
}

} // namespace

bool encodePng(const QImage &source, QByteArray *out, QString *error) {
    out->clear();
    bool written = false;
    try {
        const PngSource png = pngSourceFor(source);
        // Room for a photo's compressed rows (about two thirds of them), so
        // that the pieces are rarely moved as they are joined.
        out->reserve(int(qMin(kMaxSize, qint64(rowBytesOf(png)) * png.image.height() * 3 / 4 +
                                            png.palette.size() * 3 + 1024)));
        written = makeFile(png, [out](QByteArray &piece) {
            if (out->size() + qint64(piece.size()) > kMaxSize)
                return false;
            out->append(piece);
            return true;
        });
        out->squeeze();
    } catch (const std::bad_alloc &) {
        written = false;
    }
    if (!written) {
        out->clear();
        if (error)
            *error = QStringLiteral("PNG: the picture could not be compressed");
    }
    return written;
}

bool writePng(const QImage &source, const ByteSink &sink) {
    try {
        return makeFile(pngSourceFor(source), [&sink](QByteArray &piece) {
            return sink(piece.constData(), piece.size());
        });
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace pixlo
