#pragma once

#include "device/byte_sink.h"

#include <QString>

#include <optional>
#include <vector>

class QByteArray;
class QImage;

namespace pixlo {

// The picture types a snap can be saved as, in the order of the "File type"
// menu.
enum class PictureType { Jpg, Pcx, Bmp, Tga, Png };

// Encodes image into *out, the whole file; jpegQuality (0..100) matters to
// the types that take it. False when it could not, with the reason in *error
// when there is one.
using PictureEncoder = bool (*)(const QImage &image, int jpegQuality, QByteArray *out,
                                QString *error);

// Encodes image and hands the file to sink in bands as it goes, with no copy
// of the whole file in memory. False when it could not or the sink refused.
using PictureStreamEncoder = bool (*)(const QImage &image, const ByteSink &sink);

// Everything that differs from one picture type to the next.
struct PictureTypeRow {
    PictureType type;
    // The SaveFileType property, the SAVETYPE caption and the file extension.
    const char *text;
    // Its item of the "File type" menu: objectName and caption.
    const char *menuItem;
    const char *menuCaption;
    // The format name Qt's image readers know it by.
    const char *readerFormat;
    // Whether the JPEG quality controls apply while it is the current type.
    bool takesQuality;
    // Whether an indexed picture (and a grey one, through a grey palette) is
    // written indexed; otherwise the encoder gets it as it is.
    bool indexed;
    PictureEncoder encode;
    // The same bytes as encode, in bands, for the types that can; the others
    // are encoded into memory first.
    PictureStreamEncoder encodeInBands = nullptr;
};

// Every type, one row each, in menu order.
const std::vector<PictureTypeRow> &pictureTypes();

const PictureTypeRow &pictureTypeRow(PictureType type);

// The type whose text is exactly `text` (case matters: "jpg" is none).
std::optional<PictureType> pictureTypeNamed(const QString &text);

// The type a file name's extension names, whatever its case (".jpeg" as
// JPG); none for another extension or none at all.
std::optional<PictureType> pictureTypeOfFileName(const QString &fileName);

// The type's text: "JPG", "PCX", "BMP", "TGA" or "PNG".
QString pictureTypeText(PictureType type);

// The type selected at start-up and written in the default settings file.
constexpr PictureType kDefaultPictureType = PictureType::Pcx;

} // namespace pixlo
