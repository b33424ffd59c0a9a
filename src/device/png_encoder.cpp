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

// The whole file: the head, the compressed rows as IDAT chunks (one for each
// piece, so that the pieces need not be joined first), the end.
bool writeFile(const QImage &image, const QVector<QRgb> &palette, int depth, QByteArray *out) {
    const QByteArray head = fileHead(image, palette, depth);
    const int idatHead = 8; // length and type
    const int rowBytes =
        1 + (palette.isEmpty() ? 3 * image.width() : (image.width() * depth + 7) / 8);
    QVector<QByteArray> pieces =
        deflateRowBands(image.height(), rowBytes, rowMaker(image, depth),
                        deflateBandsFor(qint64(rowBytes) * image.height()), head.size() + idatHead);
    if (pieces.isEmpty())
        return false;

    qint64 total = pieces.first().size() + 4 + 12; // the first IDAT's CRC, IEND
    for (int i = 1; i < pieces.size(); ++i)
        total += idatHead + pieces[i].size() + 4;
    if (total > 0x7fff0000)
        return false;
    *out = std::move(pieces.first());
    out->reserve(int(total));
    memcpy(out->data(), head.constData(), size_t(head.size()));
    char *idat = out->data() + head.size();
    const int firstLength = out->size() - head.size() - idatHead;
    qToBigEndian(quint32(firstLength), idat);
    memcpy(idat + 4, "IDAT", 4);
    appendBigEndian(*out, chunkCrc(idat + 4, 4 + firstLength));
    for (int i = 1; i < pieces.size(); ++i) {
        appendBigEndian(*out, quint32(pieces[i].size()));
        const int at = out->size();
        out->append("IDAT", 4);
        out->append(pieces[i]);
        pieces[i].clear();
        appendBigEndian(*out, chunkCrc(out->constData() + at, out->size() - at));
    }
    appendChunk(*out, "IEND", QByteArray());
    out->squeeze();
    return true;
}

} // namespace

bool encodePng(const QImage &source, QByteArray *out, QString *error) {
    const bool indexed = source.format() == QImage::Format_Indexed8 ||
                         source.format() == QImage::Format_Mono ||
                         source.format() == QImage::Format_MonoLSB;
    const QImage image =
        source.convertToFormat(indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    QVector<QRgb> palette;
    if (indexed) {
        palette = image.colorTable().mid(0, 256); // all a byte can index
        if (palette.isEmpty())
            palette << qRgb(0, 0, 0);
    }
    const int depth = indexed && palette.size() <= 16 ? 4 : 8;

    out->clear();
    bool written = false;
    try {
        written = !image.isNull() && writeFile(image, palette, depth, out);
    } catch (const std::bad_alloc &) {
    }
    if (!written) {
        out->clear();
        if (error)
            *error = QStringLiteral("PNG: the picture could not be compressed");
    }
    return written;
}

} // namespace pixlo
