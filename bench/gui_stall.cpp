// pixlo-gui-stall: how long the GUI thread's event loop stands still while
// Snappy takes a snap (from the Snap call to pictureReady) and while the save
// step writes it. A 1 ms heartbeat timer runs on the GUI thread; the longest
// gap between two of its ticks is the longest stall the window would show.

#include "bench_support.h"

#include "device/frame_source.h"
#include "device/memory_reuse.h"
#include "device/picture_job.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <gst/gst.h>

#include <cstdio>

using namespace pixlo;

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse(); // as the program does first
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures the longest stall of the GUI thread during a snap."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("snaps"), QStringLiteral("Number of snaps (15)."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("type"), QStringLiteral("Picture type (PCX)."), QStringLiteral("type")});
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("Snap size (1500x1125)."), QStringLiteral("WxH")});
    parser.process(app);
    const int snaps = qMax(1, parser.value(QStringLiteral("snaps")).toInt() ?: 15);
    const QString type = parser.value(QStringLiteral("type")).isEmpty()
                             ? QStringLiteral("PCX")
                             : parser.value(QStringLiteral("type")).toUpper();
    const QSize size = parser.isSet(QStringLiteral("size"))
                           ? bench::parseSize(parser.value(QStringLiteral("size")))
                           : QSize(1500, 1125);

    QTemporaryDir dir;
    Snappy device(SourceResolver::fromEnvironment());
    DeviceProperties &p = device.properties();
    p.printerPort = bench::portWithoutCamera();
    p.snapWidth = size.width();
    p.snapHeight = size.height();
    bench::applyEveryAdjustment(p);
    const SaveRequest save{dir.filePath(QStringLiteral("STALL.") + type),
                           pictureTypeNamed(type).value_or(kDefaultPictureType)};

    bench::StallMeter stalls;

    bool ready = false, failed = false, readyToSnap = false;
    QObject::connect(&device, &Snappy::readyToSnap, [&] { readyToSnap = true; });
    QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QObject::connect(&device, &Snappy::snapFailed, [&] { failed = true; });

    QVector<double> snapStalls, saveCalls;
    for (int i = 0; i <= snaps; ++i) {
        device.abort();
        readyToSnap = false;
        device.prepareToSnap();
        bench::waitUntil([&] { return readyToSnap; }, 10000);
        bench::waitUntil([] { return false; }, 20); // a quiet loop before the snap
        ready = failed = false;
        stalls.restart();
        device.snap(save);
        if (!bench::waitUntil([&] { return ready || failed; }, 10000) || failed) {
            std::fprintf(stderr, "pixlo-gui-stall: no picture\n");
            return 1;
        }
        const double snapStall = stalls.longestMs();
        QElapsedTimer saveCall;
        saveCall.start();
        QString saveError;
        if (!device.savePicture(save, &saveError)) {
            std::fprintf(stderr, "pixlo-gui-stall: %s\n", qPrintable(saveError));
            return 1;
        }
        if (i == 0)
            continue; // the first starts the worker thread
        snapStalls << snapStall;
        saveCalls << saveCall.nsecsElapsed() / 1e6;
    }
    device.abort();

    // For comparison: the same processing and encoding of one raw frame of
    // the source in one go, as the GUI thread did them before they moved to
    // the worker.
    FrameSource source;
    QString error;
    if (!source.start(SourceResolver::fromEnvironment().choose(p.printerPort, p.cameraInput),
                      &error) ||
        !bench::waitUntil([&] { return source.latestSequence() > 0; }, 10000)) {
        std::fprintf(stderr, "pixlo-gui-stall: no raw frame: %s\n", qPrintable(error));
        return 1;
    }
    const QImage raw = source.newestFrames(1).constFirst().image.copy();
    source.stop();
    QVector<double> inOneGo;
    for (int i = 0; i < snaps; ++i) {
        QElapsedTimer timer;
        timer.start();
        finishPicture({raw}, QTime::currentTime(), p, save);
        inOneGo << timer.nsecsElapsed() / 1e6;
    }

    QTextStream out(stdout);
    out << "| type | snaps | longest GUI stall, Snap to pictureReady: median / max | save call "
           "(write, sync, rename): median / max | processing and encoding in one go: median |\n";
    out << "|---|--:|--:|--:|--:|\n";
    out << "| " << type << " | " << snaps << " | " << bench::ms(bench::median(snapStalls)) << " / "
        << bench::ms(bench::percentile(snapStalls, 100)) << " | "
        << bench::ms(bench::median(saveCalls)) << " / "
        << bench::ms(bench::percentile(saveCalls, 100)) << " | "
        << bench::ms(bench::median(inOneGo)) << " |\n";
    return 0;
}
