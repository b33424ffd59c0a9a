#include "device/picture_type.h"

#include "device/bmp_encoder.h"
#include "device/jpeg_encoder.h"
#include "device/pcx_encoder.h"
#include "device/png_encoder.h"
#include "device/tga_encoder.h"

#include <QFileInfo>

namespace pixlo {

// Every type has an encoder of its own that fills the whole file in memory:
// Qt's plugins write PCX and Targa byte by byte (35 and 180 ms at 1500 x
// 1125), its JPEG writer converts each row itself, and QImageWriter loads
// every image plugin installed before it writes anything.
const std::vector<PictureTypeRow> &pictureTypes() {
    // clang-format off
    static const std::vector<PictureTypeRow> rows = {
        {PictureType::Jpg, "JPG", "MNU_JPG",   "JPG (aka J-Peg)", "jpeg", true,  false,
         [](const QImage &image, int quality, QByteArray *out, QString *error) {
             return encodeJpeg(image, quality, out, error);
         }},
        {PictureType::Pcx, "PCX", "MNU_pcx",   "PCX",             "pcx",  false, true,
         [](const QImage &image, int, QByteArray *out, QString *) {
             return encodePcx(image, out);
         }, writePcx},
        {PictureType::Bmp, "BMP", "MNU_bmp",   "BMP",             "bmp",  false, true,
         [](const QImage &image, int, QByteArray *out, QString *) {
             return encodeBmp(image, out);
         }},
        {PictureType::Tga, "TGA", "MNU_targa", "Targa",           "tga",  false, true,
         [](const QImage &image, int, QByteArray *out, QString *) {
             return encodeTga(image, out);
         }},
        {PictureType::Png, "PNG", "MNU_png",   "PNG",             "png",  false, true,
         [](const QImage &image, int, QByteArray *out, QString *error) {
             return encodePng(image, out, error);
         }, writePng},
    };
    // clang-format on
    return rows;
}

const PictureTypeRow &pictureTypeRow(PictureType type) {
    for (const PictureTypeRow &row : pictureTypes()) {
        if (row.type == type)
            return row;
    }
    Q_UNREACHABLE();
    return pictureTypes().front();
}

std::optional<PictureType> pictureTypeNamed(const QString &text) {
    for (const PictureTypeRow &row : pictureTypes()) {
        if (text == QLatin1String(row.text))
            return row.type;
    }
    return std::nullopt;
}

std::optional<PictureType> pictureTypeOfFileName(const QString &fileName) {
    QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension == QLatin1String("JPEG"))
        extension = QStringLiteral("JPG");
    return extension.isEmpty() ? std::nullopt : pictureTypeNamed(extension);
}

QString pictureTypeText(PictureType type) {
    return QLatin1String(pictureTypeRow(type).text);
}

} // namespace pixlo
