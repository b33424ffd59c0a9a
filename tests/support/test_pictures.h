#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace pixlo::test {

// A noisy photo-like RGB picture, the same for the same size: long stretches
// of bytes that stand for themselves in a PCX line, with bytes of 0xC0 and
// above and short runs anywhere in them, and little for a compressor to find.
QImage noisyPicture(int width, int height);

// An 8-bit indexed picture of `colours` colours: even rows in runs of 70
// pixels, odd rows changing at every pixel.
QImage indexedPicture(int width, int height, int colours);

// Reads a saved picture back: Targa through the tests' own reader (format
// "targa"), since Qt's Targa plug-in, asked first for "tga", refuses the
// program's files; every other type through Qt's readers, PCX included (the
// tests' own). `format` as for QImageReader: empty, from the file's suffix or
// content. On failure a null image, and `error` says why.
QImage readBack(const QString &path, const QByteArray &format = {}, QString *error = nullptr);
// The same from a device, the type found in the content; `format` gets it
// ("tga" for Targa), empty when nothing could be read.
QImage readBack(QIODevice *device, QByteArray *format, QString *error = nullptr);

} // namespace pixlo::test
