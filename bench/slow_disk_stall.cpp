// pixlo-slow-disk: the longest stall of the GUI thread's event loop over a
// whole snap and save, on whatever disk it runs on (bench/run.sh preloads
// libpixlo-slow-sync.so: 500 ms for each sync). Each round takes one snap
// saved as the save step does it (startSave: the disk work on the device's
// worker) and one saved by the old in-thread call (savePicture), in turn,
// so the two see the same disk. Every picture is checked to be there, whole,
// and reported in order.

#include "bench_support.h"

#include "device/memory_reuse.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <gst/gst.h>

#include <cstdio>

using namespace pixlo;

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Longest GUI stall over a snap and its save, off and on the GUI thread."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("rounds"), QStringLiteral("Number of rounds (10)."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("type"), QStringLiteral("Picture type (PCX)."), QStringLiteral("type")});
    parser.process(app);
    const int rounds = qMax(1, parser.value(QStringLiteral("rounds")).toInt() ?: 10);
    const QString type = parser.value(QStringLiteral("type")).isEmpty()
                             ? QStringLiteral("PCX")
                             : parser.value(QStringLiteral("type")).toUpper();

    QTemporaryDir dir;
    Snappy device(SourceResolver::fromEnvironment());
    DeviceProperties p = device.properties();
    p.printerPort = bench::portWithoutCamera();
    p.snapWidth = 1500;
    p.snapHeight = 1125;
    device.setProperties(p);
    SaveRequest save;
    save.type = pictureTypeNamed(type).value_or(kDefaultPictureType);

    bench::StallMeter stalls;
    bool ready = false, failed = false;
    QStringList finished;
    QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QObject::connect(&device, &Snappy::snapFailed, [&] { failed = true; });
    QString savingName;
    bool saveOk = false, saveDone = false;
    QObject::connect(&device, &Snappy::saveFinished, [&](bool saved, const QString &error) {
        saveOk = saved;
        saveDone = true;
        if (saved)
            finished << savingName;
        else
            std::fprintf(stderr, "pixlo-slow-disk: %s\n", qPrintable(error));
    });

    QVector<double> offThread, onThread, saveTimes;
    QStringList expected;
    for (int i = 0; i <= rounds * 2 + 1; ++i) {
        const bool worker = i % 2 == 0;
        save.fileName =
            dir.filePath(QStringLiteral("PX_%1.").arg(i, 5, 10, QLatin1Char('0')) + type);
        device.abort();
        bench::waitUntil([] { return false; }, 20); // a quiet loop before the snap
        ready = failed = false;
        stalls.restart();
        QElapsedTimer whole;
        whole.start();
        device.snap(save);
        if (!bench::waitUntil([&] { return ready || failed; }, 10000) || failed) {
            std::fprintf(stderr, "pixlo-slow-disk: no picture\n");
            return 1;
        }
        savingName = save.fileName;
        if (worker) {
            saveDone = false;
            device.startSave(save);
            if (!bench::waitUntil([&] { return saveDone; }, 20000) || !saveOk)
                return 1;
        } else {
            QString error;
            if (!device.savePicture(save, &error)) {
                std::fprintf(stderr, "pixlo-slow-disk: %s\n", qPrintable(error));
                return 1;
            }
            finished << savingName;
        }
        expected << savingName;
        // A stall shows at the heartbeat's next tick: let it come.
        bench::waitUntil([] { return false; }, 5);
        if (i < 2)
            continue; // the first of each starts the source and the worker
        (worker ? offThread : onThread) << stalls.longestMs();
        if (worker)
            saveTimes << whole.nsecsElapsed() / 1e6;
    }
    device.abort();

    int whole = 0;
    for (const QString &path : expected)
        whole += QImage(path).size() == QSize(1500, 1125);
    QTextStream out(stdout);
    out << "| type | rounds | longest GUI stall, save off the GUI thread: min / median / max | "
           "the same saved on the GUI thread: min / median / max | snap to saved (off): median | "
           "pictures whole, in order |\n";
    out << "|---|--:|--:|--:|--:|--|\n";
    out << "| " << type << " | " << rounds << " | " << bench::ms(bench::percentile(offThread, 0))
        << " / " << bench::ms(bench::median(offThread)) << " / "
        << bench::ms(bench::percentile(offThread, 100)) << " | "
        << bench::ms(bench::percentile(onThread, 0)) << " / " << bench::ms(bench::median(onThread))
        << " / " << bench::ms(bench::percentile(onThread, 100)) << " | "
        << bench::ms(bench::median(saveTimes)) << " | " << whole << " of " << expected.size()
        << (finished == expected ? ", in order" : ", OUT OF ORDER") << " |\n";
    return whole == expected.size() && finished == expected ? 0 : 1;
}
