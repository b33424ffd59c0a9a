#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace pixlo {

// Writes image as a JPEG of quality 0..100 to device, through Qt's JPEG
// writer. False with the reason in *error when it could not.
bool writeJpeg(const QImage &image, int quality, QIODevice *device, QString *error);

} // namespace pixlo
