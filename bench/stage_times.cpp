// pixlo-stages: how long each stage of one snap takes, in process, at each
// snap size and picture type, with neutral settings and with every adjustment
// and an optimised 8-bit palette. Medians over --runs runs, in milliseconds.
//
// Columns: grab (Snap to ImageSnapped, source open), stamp (time of day drawn
// on the test picture, with the copy out of GStreamer's memory), scale,
// adjust, palette (colour depth), process (all of processFrame), show (the
// picture made a pixmap, as the main window shows it), encode (into memory),
// write (the whole file: encode, write, sync, rename), cycle (Snap to the
// picture complete on disk, source open) and cold cycle (the same from a
// closed source, as a timed snap more than a couple of seconds after the last).

#include "bench_support.h"

#include "device/colour_adjustments.h"
#include "device/frame_processing.h"
#include "device/frame_source.h"
#include "device/palette_reduction.h"
#include "device/picture_writer.h"
#include "device/snappy.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTime>

#include <gst/gst.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace pixlo;

namespace {

QTextStream out(stdout);

double elapsedMs(const QElapsedTimer &timer) {
    return timer.nsecsElapsed() / 1e6;
}

// Median time of `runs` calls of work.
double timed(int runs, const std::function<void()> &work) {
    QVector<double> samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples << elapsedMs(timer);
    }
    return bench::median(samples);
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// One raw frame of the source, as Snappy receives it, and the median time
// from starting the source to its first settled frame over `starts` starts.
QImage rawFrame(const DeviceProperties &p, int starts, double *startMs) {
    QImage frame;
    QVector<double> samples;
    for (int i = 0; i < starts; ++i) {
        FrameSource source;
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!source.start(SourceResolver::fromEnvironment().choose(p.printerPort, p.cameraInput),
                          &error)) {
            std::fprintf(stderr, "pixlo-stages: %s\n", qPrintable(error));
            return {};
        }
        if (!bench::waitUntil([&] { return source.latestSequence() > 0; }, 5000))
            return {};
        samples << elapsedMs(timer);
        frame = source.newestFrames(1).last().image.copy();
    }
    *startMs = bench::median(samples);
    return frame;
}

struct CycleTimes {
    QVector<double> grab, cycle;
};

// One snap as the interval timer takes it (Abort, PrepareToSnap, Snap), then
// SavePicture as the save step does. False when it failed.
bool timeOneCycle(Snappy &device, CycleTimes *times) {
    QElapsedTimer timer;
    double snapped = -1;
    bool ready = false, failed = false;
    QMetaObject::Connection c1 =
        QObject::connect(&device, &Snappy::imageSnapped, [&] { snapped = elapsedMs(timer); });
    QMetaObject::Connection c2 =
        QObject::connect(&device, &Snappy::pictureReady, [&] { ready = true; });
    QMetaObject::Connection c3 =
        QObject::connect(&device, &Snappy::snapFailed, [&] { failed = true; });
    device.abort();
    device.prepareToSnap();
    timer.start();
    device.snap();
    bench::waitUntil([&] { return ready || failed; }, Snappy::kGrabTimeoutMs + 2000);
    QString error;
    const bool saved = ready && device.savePicture(&error);
    const double cycle = elapsedMs(timer);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    QObject::disconnect(c3);
    if (!saved) {
        std::fprintf(stderr, "pixlo-stages: snap failed %s\n", qPrintable(error));
        return false;
    }
    if (times) {
        times->grab << snapped;
        times->cycle << cycle;
    }
    return true;
}

struct Breakdown {
    double stamp = 0, scale = 0, adjust = 0, palette = 0, process = 0, show = 0;
};

// The steps of Snappy's delivery and processFrame, one at a time, in order.
Breakdown breakdown(const QImage &raw, const DeviceProperties &p, bool stamp, int runs) {
    Breakdown b;
    const QTime time = QTime::currentTime();
    const QSize size(p.snapWidth, p.snapHeight);
    QImage stamped, scaled, adjusted, reduced;
    b.stamp = timed(runs, [&] {
        stamped = raw;
        if (stamp)
            drawTimeOfDay(stamped, time);
    });
    b.scale = timed(runs, [&] {
        scaled = stamped.convertToFormat(QImage::Format_RGB32);
        if (scaled.size() != size)
            scaled = scaled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    });
    b.adjust = timed(runs, [&] {
        adjusted = scaled.copy(); // the steps work in place
        detail::applySharpness(adjusted, p.sharpness);
        detail::applyToneCurves(adjusted, p.brightness, p.contrast, p.pictureLevel, p.red, p.green,
                                p.blue);
        detail::applyColourMatrix(adjusted, p.color, p.hue);
    });
    b.adjust = qMax(0.0, b.adjust - timed(runs, [&] { adjusted = scaled.copy(); }));
    b.palette = timed(runs, [&] {
        if (p.colorDepth == 8 || p.colorDepth == 4)
            reduced = detail::reduceToPalette(adjusted, p.colorDepth == 8 ? 256 : 16,
                                              p.optimizePalette, false);
        else if (p.colorDepth == 16)
            reduced = detail::reduceTo16Bit(adjusted, false);
        else
            reduced = adjusted;
    });
    QImage picture;
    b.process = timed(runs, [&] { picture = processFrame(stamped, p); });
    b.show = timed(runs, [&] { QPixmap pixmap = QPixmap::fromImage(picture); });
    return b;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr); // before any FrameSource; Snappy does it too
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times each stage of a snap."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Runs per figure (9)."), QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("cold-runs"),
         QStringLiteral("Snaps from a closed source per figure at the largest size (5)."),
         QStringLiteral("n")});
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("Comma-separated sizes (all five)."),
                      QStringLiteral("list")});
    parser.addOption({QStringLiteral("types"), QStringLiteral("Comma-separated types (all four)."),
                      QStringLiteral("list")});
    parser.addOption({QStringLiteral("print-every"),
                      QStringLiteral("Print the pixlo-convert options of \"every\" and stop.")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("print-every"))) {
        out << bench::everyAdjustmentOptions() << "\n";
        return 0;
    }
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt() ?: 9);
    const int coldRuns = parser.isSet(QStringLiteral("cold-runs"))
                             ? parser.value(QStringLiteral("cold-runs")).toInt()
                             : 5;
    QVector<QSize> sizes = bench::snapSizes();
    if (parser.isSet(QStringLiteral("sizes"))) {
        sizes.clear();
        for (const QString &s : parser.value(QStringLiteral("sizes")).split(QLatin1Char(',')))
            sizes << bench::parseSize(s);
    }
    QStringList types = bench::pictureTypes();
    if (parser.isSet(QStringLiteral("types")))
        types = parser.value(QStringLiteral("types")).toUpper().split(QLatin1Char(','));

    DeviceProperties base;
    base.printerPort = bench::portWithoutCamera();
    double sourceStartMs = 0;
    const QImage raw = rawFrame(base, 5, &sourceStartMs);
    if (raw.isNull())
        return 1;
    const bool stamp =
        SourceResolver::fromEnvironment().choose(base.printerPort, base.cameraInput).kind ==
        SourceChoice::Kind::TestSource;
    QTemporaryDir dir;

    out << "Source frame " << raw.width() << "x" << raw.height() << " ("
        << SourceResolver::fromEnvironment()
               .choose(base.printerPort, base.cameraInput)
               .description()
        << "), from start to first frame " << bench::ms(sourceStartMs) << " ms; " << runs
        << " runs each, load average " << loadAverage() << " at the start\n\n";
    out << "| size | settings | type | grab | stamp | scale | adjust | palette | process | show | "
           "encode | write | cycle | cold cycle |\n";
    out << "|---|---|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|\n";
    out.flush();

    Snappy device(SourceResolver::fromEnvironment());
    for (const bool every : {false, true}) {
        for (const QSize &size : sizes) {
            DeviceProperties p = base;
            p.snapWidth = size.width();
            p.snapHeight = size.height();
            if (every)
                bench::applyEveryAdjustment(p);
            const Breakdown b = breakdown(raw, p, stamp, runs);
            const QImage picture = processFrame(raw, p);
            for (const QString &type : types) {
                p.saveFileType = type;
                p.saveFileName = dir.filePath(QStringLiteral("PX_00001.") + type);
                const double encode = timed(runs, [&] {
                    QBuffer buffer;
                    buffer.open(QIODevice::WriteOnly);
                    encodePicture(picture, type, p.jpegQuality, &buffer, nullptr);
                });
                const double write = timed(runs, [&] {
                    writePicture(picture, p.saveFileName, type, p.jpegQuality, nullptr);
                });

                device.properties() = p;
                timeOneCycle(device, nullptr); // opens the source
                CycleTimes warm;
                for (int i = 0; i < runs; ++i)
                    timeOneCycle(device, &warm);
                QString cold = QStringLiteral("");
                if (size == sizes.last() && coldRuns > 0) {
                    CycleTimes closed;
                    for (int i = 0; i < coldRuns; ++i) {
                        Snappy fresh(SourceResolver::fromEnvironment());
                        fresh.properties() = p;
                        timeOneCycle(fresh, &closed);
                    }
                    cold = bench::ms(bench::median(closed.cycle));
                }
                out << "| " << size.width() << "x" << size.height() << " | "
                    << (every ? "every" : "neutral") << " | " << type << " | "
                    << bench::ms(bench::median(warm.grab)) << " | " << bench::ms(b.stamp) << " | "
                    << bench::ms(b.scale) << " | " << bench::ms(b.adjust) << " | "
                    << bench::ms(b.palette) << " | " << bench::ms(b.process) << " | "
                    << bench::ms(b.show) << " | " << bench::ms(encode) << " | " << bench::ms(write)
                    << " | " << bench::ms(bench::median(warm.cycle)) << " | " << cold << " |\n";
                out.flush();
            }
        }
    }
    out << "\n\"every\": " << bench::everyAdjustmentOptions() << "\n";
    out << "Load average " << loadAverage() << " at the end\n";
    return 0;
}
