// pixlo-live-view: what the live view costs a snap. Runs interleaved, with
// the live view off and on: the time from the Snap call to the picture on
// disk (savePicture done) at 1500 x 1125 with every adjustment and the
// optimised 8-bit palette, and the longest stall of the GUI thread's event
// loop (a 1 ms heartbeat's longest gap) over the snap and the second of live
// frames before it, each live frame made a pixmap as the window shows it.

#include "bench_support.h"

#include "device/memory_reuse.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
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
    parser.setApplicationDescription(QStringLiteral("Measures what the live view costs a snap."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("snaps"), QStringLiteral("Snaps each way (15)."), QStringLiteral("n")});
    parser.process(app);
    const int snaps = qMax(1, parser.value(QStringLiteral("snaps")).toInt() ?: 15);

    QTemporaryDir dir;
    Snappy device(SourceResolver::fromEnvironment());
    DeviceProperties p = device.properties();
    p.printerPort = bench::portWithoutCamera();
    p.snapWidth = 1500;
    p.snapHeight = 1125;
    bench::applyEveryAdjustment(p);
    device.setProperties(p);
    const SaveRequest save{dir.filePath(QStringLiteral("LIVE.PCX")), PictureType::Pcx};

    bench::StallMeter meter;

    int liveFrames = 0;
    QPixmap shown;
    QObject::connect(&device, &Snappy::liveFrame, [&](const QImage &frame) {
        shown = QPixmap::fromImage(frame); // as the picture area takes it
        ++liveFrames;
    });
    bool ready = false, failed = false;
    QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QObject::connect(&device, &Snappy::snapFailed, [&] { failed = true; });

    QVector<double> toDisk[2], stalls[2];
    int framesSeen[2] = {0, 0};
    for (int i = 0; i <= snaps; ++i) {
        for (int live = 0; live < 2; ++live) {
            device.setLiveView(live == 1);
            liveFrames = 0;
            bench::waitUntil([] { return false; }, 1000); // a second of live frames, or none
            meter.restart();
            ready = failed = false;
            QElapsedTimer snap;
            snap.start();
            device.snap(save);
            if (!bench::waitUntil([&] { return ready || failed; }, 10000) || failed) {
                std::fprintf(stderr, "pixlo-live-view: no picture\n");
                return 1;
            }
            QString error;
            if (!device.savePicture(save, &error)) {
                std::fprintf(stderr, "pixlo-live-view: %s\n", qPrintable(error));
                return 1;
            }
            const double snapToDisk = snap.nsecsElapsed() / 1e6;
            device.abort();
            if (i == 0)
                continue; // the first starts the source and the threads
            toDisk[live] << snapToDisk;
            stalls[live] << meter.longestMs();
            framesSeen[live] += liveFrames;
        }
    }
    device.setLiveView(false);

    QTextStream out(stdout);
    out << "| live view | snaps | snap to disk: min / median / max | longest GUI stall: median / "
           "max | live frames per round (a second and the snap) |\n";
    out << "|---|--:|--:|--:|--:|\n";
    for (int live = 0; live < 2; ++live) {
        out << "| " << (live ? "on" : "off") << " | " << snaps << " | "
            << bench::ms(bench::percentile(toDisk[live], 0)) << " / "
            << bench::ms(bench::median(toDisk[live])) << " / "
            << bench::ms(bench::percentile(toDisk[live], 100)) << " | "
            << bench::ms(bench::median(stalls[live])) << " / "
            << bench::ms(bench::percentile(stalls[live], 100)) << " | "
            << QString::number(double(framesSeen[live]) / snaps, 'f', 1) << " |\n";
    }
    const double ratio =
        bench::median(toDisk[0]) > 0 ? bench::median(toDisk[1]) / bench::median(toDisk[0]) : 0;
    out << "\nSnap to disk with the live view on: " << QString::number(ratio, 'f', 2)
        << " x off (target at most 1.1 x); longest stall with it on: "
        << bench::ms(bench::percentile(stalls[1], 100)) << " (target under 20 ms)\n";
    return 0;
}
