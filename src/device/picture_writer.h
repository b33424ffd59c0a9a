#pragma once

#include "device/picture_type.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace pixlo {

class FileReplacement;

// The image reader format of a picture type's text ("PCX" -> "pcx", "JPG" ->
// "jpeg", as the picture types give them; case does not matter); empty for any
// other text.
QByteArray imageFormatForType(const QString &type);

// Writes image to path as type (the text of a picture type: "PCX", "BMP",
// "TGA" or "JPG", the last with jpegQuality 0..100; case does not matter),
// through a temporary file in the same directory that is synced and renamed
// into place: a file under the picture's name is always whole, a link at the
// name is replaced rather than written through, and a failure leaves whatever
// was there before. Indexed images (Format_Indexed8, Format_Mono, and
// Format_Grayscale8 as a grey palette) stay indexed in the indexed types
// (PCX, BMP and TGA; PCX and BMP 4 bit up to 16 colours, else 8 bit); JPG
// gets RGB (and keeps a grey picture grey). Returns false with the reason in *error
// when it could not, the system's own where the system refused; *written,
// when given, gets the bytes written once it could.
bool writePicture(const QImage &image, const QString &path, const QString &type, int jpegQuality,
                  QString *error, qint64 *written = nullptr);
// The same for a type already known.
bool writePicture(const QImage &image, const QString &path, PictureType type, int jpegQuality,
                  QString *error, qint64 *written = nullptr);

// The writing half of writePicture: bytes already encoded by encodePicture
// put under path the same way, with the same reasons on failure.
bool writeEncodedPicture(const QByteArray &encoded, const QString &path, QString *error);

// The encoding half of writePicture done ahead of the save, as a snap's
// worker does it while the save's name is already known: image as type into
// *out and, as the bytes are made, into a temporary file next to path whose
// disk writes start at once. *staged then holds that file, waiting for
// commitStagedPicture; it is null when path is empty or the file could not
// be made or written (the save then writes *out itself and reports the
// system's reason), and its file is removed when it is dropped uncommitted.
// False, with the reason in *error, only when the encoding failed.
bool encodePictureAhead(const QImage &image, PictureType type, int jpegQuality, const QString &path,
                        QByteArray *out, std::unique_ptr<FileReplacement> *staged, QString *error);

// Ends a picture staged by encodePictureAhead for path: synced and renamed
// over path, with writePicture's reasons on failure (its file is then gone).
bool commitStagedPicture(FileReplacement &staged, const QString &path, QString *error);

// The encoding half of writePicture: image as type into *out, the whole file
// in memory. Returns false with the reason in *error when it could not.
bool encodePicture(const QImage &image, const QString &type, int jpegQuality, QByteArray *out,
                   QString *error);
bool encodePicture(const QImage &image, PictureType type, int jpegQuality, QByteArray *out,
                   QString *error);

// The same into device, which is open for writing, in one write.
bool encodePicture(const QImage &image, const QString &type, int jpegQuality, QIODevice *device,
                   QString *error);

} // namespace pixlo
