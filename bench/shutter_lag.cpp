// pixlo-shutter-lag: the time from the Snap call to the capture of the frame
// that became the picture, over many snaps taken at random moments against
// the source's frame period, as the interval timer takes them (Abort,
// PrepareToSnap, Snap) with the source already open.

#include "bench_support.h"

#include "device/frame_source.h"
#include "device/memory_reuse.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <glib.h>

#include <gst/gst.h>

#include <cstdio>

using namespace pixlo;

namespace {

// The median time between consecutive frames of the source, in ms.
double framePeriodMs(const DeviceProperties &p) {
    FrameSource source;
    QString error;
    if (!source.start(SourceResolver::fromEnvironment().choose(p.printerPort, p.cameraInput),
                      &error))
        return 0;
    QVector<double> gaps;
    qint64 last = 0;
    quint64 seen = 0;
    bench::waitUntil(
        [&] {
            for (const FrameSource::Frame &frame : source.framesAfter(seen)) {
                if (last > 0 && frame.captureTimeUs > 0)
                    gaps << (frame.captureTimeUs - last) / 1000.0;
                last = frame.captureTimeUs;
                seen = frame.sequence;
            }
            return gaps.size() >= 30;
        },
        5000);
    return bench::median(gaps);
}

void pause(int milliseconds) {
    bench::waitUntil([] { return false; }, milliseconds);
}

} // namespace

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse(); // as the program does first
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr); // before any FrameSource; Snappy does it too
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the shutter lag of Snappy."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("snaps"), QStringLiteral("Number of snaps (60)."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("Snap size (1500x1125)."), QStringLiteral("WxH")});
    parser.process(app);
    const int snaps = qMax(1, parser.value(QStringLiteral("snaps")).toInt() ?: 60);
    const QSize size = parser.isSet(QStringLiteral("size"))
                           ? bench::parseSize(parser.value(QStringLiteral("size")))
                           : QSize(1500, 1125);

    Snappy device(SourceResolver::fromEnvironment());
    DeviceProperties p = device.properties();
    p.printerPort = bench::portWithoutCamera();
    p.snapWidth = size.width();
    p.snapHeight = size.height();
    device.setProperties(p);
    const double period = framePeriodMs(p);

    bool ready = false;
    QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QVector<double> lags;
    int unknown = 0;
    for (int i = 0; i <= snaps; ++i) {
        device.abort();
        device.prepareToSnap();
        // A random moment within the frame period, and well past the last snap.
        pause(20 + QRandomGenerator::global()->bounded(qMax(1, int(period) + 1)));
        ready = false;
        const qint64 snapUs = g_get_monotonic_time();
        device.snap();
        if (!bench::waitUntil([&] { return ready; }, Snappy::kGrabTimeoutMs + 2000)) {
            std::fprintf(stderr, "pixlo-shutter-lag: no picture\n");
            return 1;
        }
        if (i == 0)
            continue; // the first opens the source
        if (device.pictureCaptureTimeUs() == 0)
            ++unknown;
        else
            lags << (snapUs - device.pictureCaptureTimeUs()) / 1000.0;
    }
    device.abort();

    QTextStream out(stdout);
    out << "| source | frame period | lag median | lag 90% | lag max | lag min | snaps |\n";
    out << "|---|--:|--:|--:|--:|--:|--:|\n";
    out << "| "
        << SourceResolver::fromEnvironment().choose(p.printerPort, p.cameraInput).description()
        << " | " << bench::ms(period) << " | " << bench::ms(bench::median(lags)) << " | "
        << bench::ms(bench::percentile(lags, 90)) << " | "
        << bench::ms(bench::percentile(lags, 100)) << " | " << bench::ms(bench::percentile(lags, 0))
        << " | " << lags.size() << " |\n";
    if (unknown > 0)
        out << "(" << unknown << " snaps without a capture time)\n";
    return 0;
}
