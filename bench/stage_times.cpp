// pixlo-stages: how long each stage of one snap takes, in process, at each
// snap size and picture type, with neutral settings and with every adjustment
// and an optimised 8-bit palette. Medians over --runs runs, in milliseconds;
// the columns of a row are run one after the other, run by run.
//
// Columns: grab (Snap to ImageSnapped, source open), stamp (time of day drawn
// on the test picture, with the copy out of GStreamer's memory), scale,
// adjust, palette (colour depth), process (all of processFrame), show (the
// picture made a pixmap, as the main window shows it), encode (into memory),
// write (the whole file: encode, write, sync, rename), cycle (Snap to the
// picture complete on disk, source open) and cold cycle (the same from a
// closed source, as a timed snap more than a couple of seconds after the last).
// Then, at the last (largest) size, the cycle of every type again, the types taken in
// turn run by run so that each sees the same load: min / median / max and
// each median against BMP's.

#include "bench_support.h"

#include "device/colour_adjustments.h"
#include "device/frame_processing.h"
#include "device/frame_source.h"
#include "device/memory_reuse.h"
#include "device/palette_reduction.h"
#include "device/picture_writer.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTime>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace pixlo;

namespace {

QTextStream out(stdout);

double elapsedMs(const QElapsedTimer &timer) {
    return timer.nsecsElapsed() / 1e6;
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
bool timeOneCycle(Snappy &device, const SaveRequest &save, CycleTimes *times) {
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
    device.snap(save);
    bench::waitUntil([&] { return ready || failed; }, Snappy::kGrabTimeoutMs + 2000);
    QString error;
    const bool saved = ready && device.savePicture(save, &error);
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

// Snap to the picture on disk for each type, the types in turn run by run.
void interleavedCycles(Snappy &device, const DeviceProperties &settings, const QStringList &types,
                       const QTemporaryDir &dir, bool every, int runs) {
    QMap<QString, CycleTimes> times;
    for (int i = 0; i < runs; ++i) {
        for (const QString &type : types) {
            device.setProperties(settings);
            const SaveRequest save{dir.filePath(QStringLiteral("PX_00001.") + type),
                                   pictureTypeNamed(type).value_or(kDefaultPictureType)};
            if (i == 0)
                timeOneCycle(device, save, nullptr); // opens the source
            timeOneCycle(device, save, &times[type]);
        }
    }
    const double bmp = times.contains(QStringLiteral("BMP"))
                           ? bench::median(times[QStringLiteral("BMP")].cycle)
                           : 0;
    for (const QString &type : types) {
        QVector<double> cycle = times[type].cycle;
        if (cycle.isEmpty())
            continue;
        std::sort(cycle.begin(), cycle.end());
        const double median = bench::median(cycle);
        out << "| " << settings.snapWidth << "x" << settings.snapHeight << " | "
            << (every ? "every" : "neutral") << " | " << type << " | " << bench::ms(cycle.first())
            << " / " << bench::ms(median) << " / " << bench::ms(cycle.last()) << " | "
            << (bmp > 0 ? QString::number(median / bmp, 'f', 2) + QStringLiteral(" x")
                        : QStringLiteral("-"))
            << " |\n";
        out.flush();
    }
}

struct Breakdown {
    double stamp = 0, scale = 0, adjust = 0, palette = 0, process = 0, show = 0;
};

// Milliseconds work() takes.
double timeOf(const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

// The steps of Snappy's delivery and processFrame, each once a run in order,
// run after run, so that every column sees the same load: medians.
Breakdown breakdown(const QImage &raw, const DeviceProperties &p, bool stamp, int runs) {
    const QTime time = QTime::currentTime();
    const QSize size(p.snapWidth, p.snapHeight);
    QImage stamped, scaled, adjusted, reduced, picture;
    QVector<double> stampMs, scaleMs, adjustMs, paletteMs, processMs, showMs;
    for (int i = 0; i < runs; ++i) {
        stampMs << timeOf([&] {
            stamped = raw;
            if (stamp)
                drawTimeOfDay(stamped, time);
        });
        scaleMs << timeOf([&] {
            scaled = stamped.convertToFormat(QImage::Format_RGB32);
            if (scaled.size() != size)
                scaled = scaled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        });
        const double copy = timeOf([&] { adjusted = scaled.copy(); });
        adjustMs << qMax(0.0, timeOf([&] {
                                  adjusted = scaled.copy(); // the steps work in place
                                  detail::applySharpness(adjusted, p.sharpness);
                                  detail::applyToneCurves(adjusted, p.brightness, p.contrast,
                                                          p.pictureLevel, p.red, p.green, p.blue);
                                  detail::applyColourMatrix(adjusted, p.color, p.hue);
                              }) - copy);
        paletteMs << timeOf([&] {
            if (p.colorDepth == 8 || p.colorDepth == 4)
                reduced = detail::reduceToPalette(adjusted, p.colorDepth == 8 ? 256 : 16,
                                                  p.optimizePalette, false);
            else if (p.colorDepth == 16)
                reduced = detail::reduceTo16Bit(adjusted, false);
            else
                reduced = adjusted;
        });
        processMs << timeOf([&] { picture = processFrame(stamped, p); });
        showMs << timeOf([&] { QPixmap pixmap = QPixmap::fromImage(picture); });
    }
    Breakdown b;
    b.stamp = bench::median(stampMs);
    b.scale = bench::median(scaleMs);
    b.adjust = bench::median(adjustMs);
    b.palette = bench::median(paletteMs);
    b.process = bench::median(processMs);
    b.show = bench::median(showMs);
    return b;
}

} // namespace

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse(); // as the program does first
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
    parser.addOption({QStringLiteral("types"), QStringLiteral("Comma-separated types (all five)."),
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
                const SaveRequest save{dir.filePath(QStringLiteral("PX_00001.") + type),
                                       pictureTypeNamed(type).value_or(kDefaultPictureType)};
                // Encoding and writing, interleaved run by run.
                QVector<double> encodeMs, writeMs;
                for (int i = 0; i < runs; ++i) {
                    encodeMs << timeOf([&] {
                        QByteArray encoded;
                        encodePicture(picture, save.type, save.jpegQuality, &encoded, nullptr);
                    });
                    writeMs << timeOf([&] {
                        writePicture(picture, save.fileName, save.type, save.jpegQuality, nullptr);
                    });
                }
                const double encode = bench::median(encodeMs), write = bench::median(writeMs);

                device.setProperties(p);
                timeOneCycle(device, save, nullptr); // opens the source
                CycleTimes warm;
                for (int i = 0; i < runs; ++i)
                    timeOneCycle(device, save, &warm);
                QString cold = QStringLiteral("");
                if (size == sizes.last() && coldRuns > 0) {
                    CycleTimes closed;
                    for (int i = 0; i < coldRuns; ++i) {
                        Snappy fresh(SourceResolver::fromEnvironment());
                        fresh.setProperties(p);
                        timeOneCycle(fresh, save, &closed);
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
    out << "\nSnap to disk, the types in turn run by run (ms, min / median / max; load "
           "average "
        << loadAverage() << "):\n\n";
    out << "| size | settings | type | cycle | against BMP |\n|---|---|---|--:|--:|\n";
    for (const bool every : {false, true}) {
        DeviceProperties p = base;
        p.snapWidth = sizes.last().width();
        p.snapHeight = sizes.last().height();
        if (every)
            bench::applyEveryAdjustment(p);
        interleavedCycles(device, p, types, dir, every, runs);
    }
    out << "\n\"every\": " << bench::everyAdjustmentOptions() << "\n";
    out << "Load average " << loadAverage() << " at the end\n";
    return 0;
}
