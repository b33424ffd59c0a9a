// pixlo-convert: one picture through Pixlo's processing and picture writer,
// as a whole process, so that it can be timed against other tools doing the
// same work.
//
//   pixlo-convert [options] INPUT OUTPUT      a picture file
//   pixlo-convert [options] --source OUTPUT   a snap from the video source
//
// The type comes from --type or from OUTPUT's extension.

#include "bench_support.h"

#include "device/frame_processing.h"
#include "device/picture_writer.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace pixlo;

namespace {

int failWith(const QString &message) {
    std::fprintf(stderr, "pixlo-convert: %s\n", qPrintable(message));
    return 1;
}

bool wantsSource(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--source") == 0)
            return true;
    return false;
}

// A snap through Snappy, exactly as the program takes one.
int snapFromSource(DeviceProperties p, const SaveRequest &save) {
    Snappy device(SourceResolver::fromEnvironment());
    if (p.snapWidth <= 0 || p.snapHeight <= 0) {
        p.snapWidth = 320;
        p.snapHeight = 240;
    }
    if (p.printerPort == 0)
        p.printerPort = bench::portWithoutCamera();
    device.setProperties(p);
    bool ready = false;
    QString failure;
    QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QObject::connect(&device, &Snappy::snapFailed,
                     [&](const QString &reason) { failure = reason; });
    device.snap(save);
    bench::waitUntil([&] { return ready || !failure.isEmpty(); }, Snappy::kGrabTimeoutMs + 2000);
    if (!ready)
        return failWith(failure.isEmpty() ? QStringLiteral("no picture came") : failure);
    QString error;
    if (!device.savePicture(save, &error))
        return failWith(error);
    return 0;
}

// The input picture, read by Qt's built-in readers only: Qt would otherwise
// load every image plugin installed (KImageFormats' HEIF, AVIF, JPEG XL, RAW
// ... with their libraries) to ask each whether it wants the file, which a
// program that reads no pictures never pays. Writing then sees the plugins
// as Pixlo does.
QImage readInput(const QString &input, QString *error) {
    const QStringList pluginPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QImageReader reader(input);
    const QImage image = reader.read();
    if (image.isNull())
        *error = QStringLiteral("%1: %2").arg(input, reader.errorString());
    QCoreApplication::setLibraryPaths(pluginPaths);
    return image;
}

int convertFile(const QString &input, const DeviceProperties &p, const SaveRequest &save) {
    QString error;
    const QImage frame = readInput(input, &error);
    if (frame.isNull())
        return failWith(error);
    const QImage picture = processFrame(frame, p);
    if (!writePicture(picture, save.fileName, save.type, save.jpegQuality, &error))
        return failWith(error);
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    // Only a snap needs the GUI side: the test source's time of day is drawn
    // with a font. A file needs no more than the core.
    std::unique_ptr<QCoreApplication> app;
    if (wantsSource(argc, argv)) {
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a picture file, or a snap from the video source, through Pixlo's "
                       "processing as PCX, BMP, TGA, JPG or PNG."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("type"),
                      QStringLiteral("PCX, BMP, TGA, JPG or PNG (OUTPUT's extension)."),
                      QStringLiteral("type")});
    parser.addOption({QStringLiteral("source"),
                      QStringLiteral("Snap from the video source (the built-in test source unless "
                                     "PIXLO_SOURCE names another) instead of reading INPUT.")});
    parser.addOption(
        {QStringLiteral("still"), QStringLiteral("Still Video: average frames (with --source).")});
    parser.addOption({QStringLiteral("camera"),
                      QStringLiteral("Camera input: the other test picture (with --source).")});
    bench::addPictureOptions(parser);
    parser.addPositionalArgument(QStringLiteral("INPUT"), QStringLiteral("Picture file to read."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("Picture file to write."));
    parser.process(*app);

    DeviceProperties p;
    p.snapWidth = p.snapHeight = 0; // keep the input's size unless --size says otherwise
    p.printerPort = 0;
    QString error;
    SaveRequest save;
    if (!bench::readPictureOptions(parser, &p, &save, &error))
        return failWith(error);
    p.stillVideo = parser.isSet(QStringLiteral("still")) ? 1 : 0;
    p.cameraInput = parser.isSet(QStringLiteral("camera"));

    const bool source = parser.isSet(QStringLiteral("source"));
    const QStringList args = parser.positionalArguments();
    if (args.size() != (source ? 1 : 2))
        return failWith(source ? QStringLiteral("give OUTPUT with --source")
                               : QStringLiteral("give INPUT and OUTPUT"));
    const QString output = args.last();
    const QString type =
        (parser.isSet(QStringLiteral("type")) ? parser.value(QStringLiteral("type"))
                                              : QFileInfo(output).suffix())
            .toUpper();
    const std::optional<PictureType> named = pictureTypeNamed(type);
    if (!named)
        return failWith(
            QStringLiteral("the type must be PCX, BMP, TGA, JPG or PNG, not \"%1\"").arg(type));
    save.fileName = output;
    save.type = *named;
    return source ? snapFromSource(p, save) : convertFile(args.first(), p, save);
}
