#include "device/picture_writer.h"

#include "device/file_replacement.h"
#include "device/picture_size_limits.h"
#include "device/picture_type.h"

#include <QDir>
#include <QIODevice>

namespace pixlo {

namespace {

bool fail(QString *error, const QString &path, const QString &reason) {
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

// How much of a picture written in bands the disk is handed at a time.
constexpr qint64 kWritebackBytes = 1024 * 1024;

QVector<QRgb> greyTable() {
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = qRgb(i, i, i);
    return table;
}

// Brings the image into a form the encoder of its type handles correctly: an
// indexed type keeps a grey picture grey through a grey palette, and formats
// the encoders do not know become RGB.
QImage writableImage(const QImage &image, const PictureTypeRow &type) {
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_RGB32:
        return image;
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Grayscale8:
        if (type.indexed) {
            QImage indexed = image; // same bytes, read through a grey palette
            indexed.reinterpretAsFormat(QImage::Format_Indexed8);
            indexed.setColorTable(greyTable());
            return indexed;
        }
        return image;
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

// The type a text names, case and surrounding blanks aside.
const PictureTypeRow *typeRowFor(const QString &type) {
    const auto named = pictureTypeNamed(type.trimmed().toUpper());
    return named ? &pictureTypeRow(*named) : nullptr;
}

// Bands of the file go to the temporary file as they are encoded, and the
// disk starts on them at once: the encoding overlaps the disk's work and the
// whole file never stands in memory. The file is still whole or absent.
bool writeInBands(const QImage &image, const PictureTypeRow &row, const QString &path,
                  QString *error, qint64 *written) {
    FileReplacement file(path);
    QString reason;
    if (!file.begin(&reason))
        return fail(error, path, reason);
    file.setWritebackEvery(kWritebackBytes);
    qint64 bytes = 0;
    const bool encoded = row.encodeInBands(image, [&](const char *data, qint64 size) {
        bytes += size;
        return file.append(data, size, &reason);
    });
    if (!encoded) // the file's reason, else the encoder's
        return fail(
            error, path,
            reason.isEmpty()
                ? QStringLiteral("the %1 data could not be made").arg(QLatin1String(row.text))
                : reason);
    if (!file.commit(&reason))
        return fail(error, path, reason);
    if (written)
        *written = bytes;
    return true;
}

} // namespace

QByteArray imageFormatForType(const QString &type) {
    const PictureTypeRow *row = typeRowFor(type);
    return row ? QByteArray(row->readerFormat) : QByteArray();
}

namespace {

// The whole picture in memory, once it is known to be there and not too
// large for the type.
bool encodeWhole(const QImage &image, const PictureTypeRow &row, int jpegQuality, QByteArray *out,
                 QString *error) {
    QString why;
    if (!row.encode(writableImage(image, row), jpegQuality, out, &why)) {
        out->clear();
        if (error)
            *error =
                why.isEmpty()
                    ? QStringLiteral("the %1 data could not be made").arg(QLatin1String(row.text))
                    : why;
        return false;
    }
    return true;
}

} // namespace

bool encodePicture(const QImage &image, PictureType type, int jpegQuality, QByteArray *out,
                   QString *error) {
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("there is no picture to write");
        return false;
    }
    const PictureTypeRow &row = pictureTypeRow(type);
    if (const QString tooLarge = pictureSizeProblem(image, row.type); !tooLarge.isEmpty()) {
        if (error)
            *error = tooLarge;
        return false;
    }
    return encodeWhole(image, row, jpegQuality, out, error);
}

bool encodePicture(const QImage &image, const QString &type, int jpegQuality, QByteArray *out,
                   QString *error) {
    const PictureTypeRow *row = typeRowFor(type);
    if (image.isNull() || row)
        return encodePicture(image, row ? row->type : kDefaultPictureType, jpegQuality, out, error);
    if (error)
        *error = QStringLiteral("unknown picture type \"%1\"").arg(type);
    return false;
}

bool encodePicture(const QImage &image, const QString &type, int jpegQuality, QIODevice *device,
                   QString *error) {
    QByteArray encoded;
    if (!encodePicture(image, type, jpegQuality, &encoded, error))
        return false;
    if (device->write(encoded) != encoded.size()) {
        if (error)
            *error = device->errorString().isEmpty()
                         ? QStringLiteral("the %1 data could not be written").arg(type.trimmed())
                         : device->errorString();
        return false;
    }
    return true;
}

bool writePicture(const QImage &image, const QString &path, PictureType type, int jpegQuality,
                  QString *error, qint64 *written) {
    if (path.isEmpty())
        return fail(error, path, QStringLiteral("no file name is set"));
    // Checked before the file is opened, so that nothing is touched.
    if (image.isNull())
        return fail(error, path, QStringLiteral("there is no picture to write"));
    const PictureTypeRow &row = pictureTypeRow(type);
    if (const QString tooLarge = pictureSizeProblem(image, row.type); !tooLarge.isEmpty())
        return fail(error, path, tooLarge);
    if (row.encodeInBands)
        return writeInBands(writableImage(image, row), row, path, error, written);
    // Otherwise the whole picture is encoded first, so that the file is written, synced
    // and renamed in one go and a failure carries the system's own reason.
    QByteArray encoded;
    QString reason;
    if (!encodeWhole(image, row, jpegQuality, &encoded, &reason))
        return fail(error, path, reason);
    if (!writeEncodedPicture(encoded, path, error))
        return false;
    if (written)
        *written = encoded.size();
    return true;
}

bool writePicture(const QImage &image, const QString &path, const QString &type, int jpegQuality,
                  QString *error, qint64 *written) {
    // The name and the picture are checked where the type is known.
    if (path.isEmpty() || image.isNull())
        return writePicture(image, path, kDefaultPictureType, jpegQuality, error, written);
    const PictureTypeRow *row = typeRowFor(type);
    if (!row)
        return fail(error, path, QStringLiteral("unknown picture type \"%1\"").arg(type));
    return writePicture(image, path, row->type, jpegQuality, error, written);
}

bool encodePictureAhead(const QImage &image, PictureType type, int jpegQuality, const QString &path,
                        QByteArray *out, std::unique_ptr<FileReplacement> *staged, QString *error) {
    staged->reset();
    if (image.isNull())
        return encodePicture(image, type, jpegQuality, out, error); // says why
    if (const QString tooLarge = pictureSizeProblem(image, type); !tooLarge.isEmpty()) {
        if (error)
            *error = tooLarge;
        return false;
    }
    // The file beside path takes the bytes as they are made, so the disk
    // works while the rest is still being encoded; it is given up at its
    // first refusal and the encoding goes on into memory alone.
    std::unique_ptr<FileReplacement> file;
    if (!path.isEmpty()) {
        file = std::make_unique<FileReplacement>(path);
        file->setWritebackEvery(kWritebackBytes);
        if (!file->begin(nullptr))
            file.reset();
    }
    auto toFile = [&file](const char *data, qint64 size) {
        if (file && !file->append(data, size, nullptr))
            file.reset();
    };

    const PictureTypeRow &row = pictureTypeRow(type);
    if (!row.encodeInBands) {
        if (!encodeWhole(image, row, jpegQuality, out, error))
            return false;
        toFile(out->constData(), out->size());
    } else {
        out->clear();
        out->reserve(int(image.sizeInBytes() / 2));
        const bool encoded =
            row.encodeInBands(writableImage(image, row), [&](const char *data, qint64 size) {
                out->append(data, int(size));
                toFile(data, size);
                return true;
            });
        if (!encoded) {
            out->clear();
            if (error)
                *error =
                    QStringLiteral("the %1 data could not be made").arg(QLatin1String(row.text));
            return false;
        }
    }
    *staged = std::move(file);
    return true;
}

bool commitStagedPicture(FileReplacement &staged, const QString &path, QString *error) {
    QString reason;
    if (!staged.commit(&reason))
        return fail(error, path, reason);
    return true;
}

bool writeEncodedPicture(const QByteArray &encoded, const QString &path, QString *error) {
    if (path.isEmpty())
        return fail(error, path, QStringLiteral("no file name is set"));
    QString reason;
    if (!replaceFileWith(path, encoded, &reason))
        return fail(error, path, reason);
    return true;
}

} // namespace pixlo
