// PCX and Targa readers for the tests, so that what the program writes is
// read back by code that shares nothing with its writers. Qt 6 has no PCX
// reader, and its Targa reader takes true colour only. Built into every test
// program as a static image format plug-in: QImage and QImageReader take
// "pcx" files with it as with any other format, and Targa files as "tga"
// where no other plug-in claims them first, else as "targa".
//
// PCX: 8 bits in one plane with the 256-colour palette after the lines, 8
// bits in three planes (red, green, blue), and 1 bit in one to four planes
// with the 16-colour palette of the header. Targa: uncompressed colour-mapped
// (24-bit map entries), true colour (24 or 32 bits) and grey, either origin.
// Everything else, and a file cut short, is refused.

#include <QIODevice>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QtPlugin>

namespace {

constexpr int kHeaderSize = 128;
constexpr uchar kManufacturer = 0x0A;
constexpr uchar kRunLengthEncoding = 1;
constexpr uchar kPaletteMark = 0x0C;
// The mark byte and 256 entries of red, green and blue: 769 bytes.
constexpr int kPaletteSize = 1 + 256 * 3;

// Both formats store 16-bit numbers low byte first: 0x80 0x02 reads as 0x0280, 640.
int word(const QByteArray &header, int at) {
    return uchar(header[at]) | (uchar(header[at + 1]) << 8);
}

// Reads a PCX file in three steps: check the header, unpack all runs into one buffer of planar
// lines, then combine the planes of each line into pixels. The caller's image is assigned only at
// the very end, so a refused file leaves it as it was.
class PcxHandler : public QImageIOHandler {
public:
    bool canRead() const override {
        if (!device() || !canRead(device()))
            return false;
        setFormat("pcx");
        return true;
    }

    // Peeking leaves the device where it was, so the Targa test can look at the same bytes and
    // read() still starts at the header.
    static bool canRead(QIODevice *device) {
        const QByteArray start = device->peek(3);
        return start.size() == 3 && uchar(start[0]) == kManufacturer && uchar(start[1]) <= 5 &&
               uchar(start[2]) == kRunLengthEncoding;
    }

    bool read(QImage *image) override {
        const QByteArray header = device()->read(kHeaderSize);
        if (header.size() != kHeaderSize || uchar(header[0]) != kManufacturer ||
            uchar(header[2]) != kRunLengthEncoding)
            return false;
        const int bitsPerPixel = uchar(header[3]);
        // The header holds the first and last column and row, both inclusive: 0 to 639 is a width
        // of 640.
        const int width = word(header, 8) - word(header, 4) + 1;
        const int height = word(header, 10) - word(header, 6) + 1;
        const int planes = uchar(header[65]);
        const int bytesPerLine = word(header, 66);
        const bool eightBit = bitsPerPixel == 8 && (planes == 1 || planes == 3);
        const bool oneBit = bitsPerPixel == 1 && planes >= 1 && planes <= 4;
        // bytesPerLine is for one plane and must hold the full width: 10 pixels of 1 bit need 2
        // bytes. It must also be even, so lines may end in padding, which the pixel loop never
        // reads.
        if (!(eightBit || oneBit) || width <= 0 || height <= 0 ||
            bytesPerLine * 8 < width * bitsPerPixel || bytesPerLine % 2 != 0)
            return false;

        const QByteArray rest = device()->readAll();
        const int lineBytes = planes * bytesPerLine;
        QByteArray pixels(qsizetype(lineBytes) * height, '\0');
        qsizetype in = 0;
        qsizetype out = 0;
        // The lines are unpacked as one stream, so a run may cross from one plane or line into the
        // next. Decoding stops when the buffer is full, which leaves `in` at the first byte after
        // the picture data.
        while (out < pixels.size()) {
            if (in >= rest.size())
                return false;
            uchar byte = uchar(rest[in++]);
            int count = 1;
            // With both top bits set, the low six are a count for the next byte: 0xC5 0x07 gives
            // five bytes of 0x07. Any other byte stands for itself.
            if ((byte & 0xC0) == 0xC0) {
                count = byte & 0x3F;
                if (in >= rest.size())
                    return false;
                byte = uchar(rest[in++]);
            }
            // A run that reaches past the last line is refused; without this the fill would write
            // beyond the buffer.
            if (count > pixels.size() - out)
                return false;
            std::fill_n(pixels.data() + out, count, char(byte));
            out += count;
        }

        QVector<QRgb> colours;
        if (bitsPerPixel == 8 && planes == 1) {
            // The palette is taken from the end of the file, so bytes between the lines and the
            // palette are tolerated. The size check makes sure that it doesn't overlap the picture
            // data, and comes first so that palette[0] exists.
            const QByteArray palette = rest.right(kPaletteSize);
            if (rest.size() - in < kPaletteSize || uchar(palette[0]) != kPaletteMark)
                return false;
            for (int i = 0; i < 256; ++i)
                colours << qRgb(uchar(palette[1 + 3 * i]), uchar(palette[2 + 3 * i]),
                                uchar(palette[3 + 3 * i]));
        } else if (oneBit) {
            // One bit per plane gives 2 colours for one plane and 16 for four.
            for (int i = 0; i < (1 << planes); ++i)
                colours << qRgb(uchar(header[16 + 3 * i]), uchar(header[17 + 3 * i]),
                                uchar(header[18 + 3 * i]));
        }

        // Only the three-plane kind leaves the colour table empty, and from here on that is what
        // tells it from the indexed ones.
        QImage result(width, height,
                      colours.isEmpty() ? QImage::Format_RGB32 : QImage::Format_Indexed8);
        if (result.isNull())
            return false;
        result.setColorTable(colours);
        for (int y = 0; y < height; ++y) {
            const auto *line =
                reinterpret_cast<const uchar *>(pixels.constData()) + qsizetype(y) * lineBytes;
            uchar *to = result.scanLine(y);
            for (int x = 0; x < width; ++x) {
                if (colours.isEmpty()) {
                    // A line holds all its red bytes, then the green, then the blue: with 10 bytes
                    // per line, pixel 3 is made of bytes 3, 13 and 23.
                    reinterpret_cast<QRgb *>(to)[x] =
                        qRgb(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]);
                } else if (bitsPerPixel == 8) {
                    to[x] = line[x];
                } else {
                    int index = 0;
                    // The leftmost pixel is the highest bit, and plane p supplies bit p of the
                    // index. Pixel 10 is in byte 1, shifted down by 5; set in planes 0 and 2 only,
                    // it gives index 5.
                    for (int p = 0; p < planes; ++p)
                        index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
                    to[x] = uchar(index);
                }
            }
        }
        *image = result;
        return true;
    }
};

// Reads the parts of a Targa file in their stored order: header, identification field, colour map,
// pixels. Each must come back at its full length, which is how a file cut short is noticed.
class TgaHandler : public QImageIOHandler {
public:
    bool canRead() const override {
        if (!device() || !canRead(device()))
            return false;
        setFormat("tga");
        return true;
    }

    // Targa has no signature: a header of a kind this reader takes.
    static bool canRead(QIODevice *device) {
        const QByteArray h = device->peek(18);
        if (h.size() != 18)
            return false;
        const int mapType = uchar(h[1]), type = uchar(h[2]), depth = uchar(h[16]);
        return (type == 1 && mapType == 1 && depth == 8 && uchar(h[7]) == 24) ||
               (type == 2 && mapType == 0 && (depth == 24 || depth == 32)) ||
               (type == 3 && mapType == 0 && depth == 8);
    }

    bool read(QImage *image) override {
        if (!canRead())
            return false;
        const QByteArray h = device()->read(18);
        const int idLength = uchar(h[0]), type = uchar(h[2]), depth = uchar(h[16]);
        // Without a colour map the length is forced to 0, so the map read below takes nothing and
        // its size check still holds.
        const int mapFirst = word(h, 3), mapLength = type == 1 ? word(h, 5) : 0;
        const int width = word(h, 12), height = word(h, 14);
        const bool topDown = uchar(h[17]) & 0x20;
        // The map must start at entry 0 because pixel values index it directly below. Reading the
        // identification field also moves the device on to the map.
        if (width == 0 || height == 0 || mapFirst != 0 ||
            device()->read(idLength).size() != idLength)
            return false;
        const QByteArray map = device()->read(qint64(mapLength) * 3);
        const int pixelBytes = depth / 8;
        const QByteArray pixels = device()->read(qint64(width) * height * pixelBytes);
        if (map.size() != mapLength * 3 || pixels.size() != qsizetype(width) * height * pixelBytes)
            return false;

        QImage result(width, height, type == 2 ? QImage::Format_RGB32 : QImage::Format_Indexed8);
        if (result.isNull())
            return false;
        if (type == 1) {
            QVector<QRgb> colours;
            // Map entries are stored blue, green, red.
            for (int i = 0; i < mapLength; ++i)
                colours << qRgb(uchar(map[3 * i + 2]), uchar(map[3 * i + 1]), uchar(map[3 * i]));
            result.setColorTable(colours);
        } else if (type == 3) {
            QVector<QRgb> greys;
            for (int i = 0; i < 256; ++i)
                greys << qRgb(i, i, i);
            result.setColorTable(greys);
        }
        for (int row = 0; row < height; ++row) {
            const auto *from = reinterpret_cast<const uchar *>(pixels.constData()) +
                               qsizetype(row) * width * pixelBytes;
            uchar *to = result.scanLine(topDown ? row : height - 1 - row);
            for (int x = 0; x < width; ++x) {
                if (type == 2) {
                    const uchar *p = from + x * pixelBytes;
                    // Pixels are stored blue first as well. The fourth byte of a 32-bit pixel is
                    // skipped, and qRgb makes every pixel opaque.
                    reinterpret_cast<QRgb *>(to)[x] = qRgb(p[2], p[1], p[0]);
                } else {
                    // An index beyond the map has no colour, so the whole file is refused.
                    if (type == 1 && from[x] >= mapLength)
                        return false;
                    to[x] = from[x];
                }
            }
        }
        *image = result;
        return true;
    }
};

} // namespace

// Offers both handlers to Qt's image classes. A format given by name is accepted without a look at
// the data; with no name the content decides, PCX first because it has a signature to go by.
class PictureReaderPlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "picture_readers.json")
public:
    Capabilities capabilities(QIODevice *device, const QByteArray &format) const override {
        if (format == "pcx" || format == "tga" || format == "targa")
            return CanRead;
        if (!format.isEmpty() || !device || !device->isOpen())
            return {};
        return PcxHandler::canRead(device) || TgaHandler::canRead(device) ? CanRead
                                                                          : Capabilities();
    }
    QImageIOHandler *create(QIODevice *device, const QByteArray &format) const override {
        QImageIOHandler *handler = nullptr;
        if (format == "tga" || format == "targa" ||
            (format.isEmpty() && !PcxHandler::canRead(device)))
            handler = new TgaHandler;
        else
            handler = new PcxHandler;
        handler->setDevice(device);
        handler->setFormat(format);
        return handler;
    }
};

// Registers the plug-in statically in the program this is linked into, so there is no library to
// find at run time.
Q_IMPORT_PLUGIN(PictureReaderPlugin)

#include "picture_reader_plugin.moc"
