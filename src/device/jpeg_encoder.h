#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pixlo {

// Encodes image as a baseline JPEG of quality 0..100 into *out (the whole
// file) through libjpeg-turbo: colour at half resolution both ways (4:2:0),
// and a picture of greys only (grey formats, or an indexed one with a grey
// palette) as a one-channel grey JPEG. RGB32 is handed over as it lies in
// memory, with no conversion row by row. False with the reason in *error
// when it could not.
bool encodeJpeg(const QImage &image, int quality, QByteArray *out, QString *error);

} // namespace pixlo
