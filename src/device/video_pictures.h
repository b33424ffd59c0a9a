#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace pixlo {

// The pictures a video is made from: the regular files in a directory whose
// names match a glob, in the order of their names (counter numbers and
// date-and-time names both sort by the time they were taken). Links,
// directories, pipes and devices are never taken, nor hidden files (the
// save step's temporary ones among them). The directory is opened as
// others' files are: a link in its place is refused, not followed. False
// with the reason when the directory cannot be read.
bool listVideoPictures(const QString &directory, const QString &pattern, QStringList *names,
                       QString *reason);

// The glob of the counter pictures of a prefix and a picture type's
// extension: "PX_[0-9][0-9][0-9][0-9][0-9].PCX".
QString counterPicturePattern(const QString &prefix, const QString &extension);

// The glob of the pictures a date and time name pattern gives, with the
// suffix of names that came out equal ("PX_%Y%m%d-%H%M%S" and "PCX":
// "PX_[0-9]...[0-9]-[0-9]...[0-9]*.PCX"): each field as its digits, the
// rest as itself.
QString dateTimePicturePattern(const QString &namePattern, const QString &extension);

// The largest picture file read (a 1500 x 1125 BMP is about 5 MB; a camera's
// own size in 24-bit Targa can be 25 MB).
constexpr qint64 kLargestVideoPicture = 256 * 1024 * 1024;

// Reads one picture of the directory, opened without following a link and
// without waiting, a regular file of at most kLargestVideoPicture bytes, and
// decodes it: JPEG, PNG and BMP through Qt's readers, PCX and Targa through
// GStreamer's libav decoders (Qt 6 on Debian 12 has no PCX reader and reads
// true-colour Targa only). A null image with the reason when it cannot.
QImage readVideoPicture(const QString &directory, const QString &name, QString *reason);

// The decoding alone, of a file's bytes.
QImage decodePicture(const QByteArray &bytes, const QString &name, QString *reason);

} // namespace pixlo
