// pixlo-large-pictures: snaps from a large source (PIXLO_SOURCE, e.g. a
// 3840 x 2160 videotestsrc) saved to disk, each type in turn, the order
// turning each round: the time from the Snap call to the picture complete on
// disk (the save step's startSave, as the window runs it) against the
// durable floor (the very bytes saved, put in place the same durable way:
// temporary file, one write, data sync, rename), and the longest stall of the
// GUI thread's event loop over the whole cycle (a 1 ms heartbeat's longest
// gap, from the Snap call to saveFinished).
//
//   PIXLO_SOURCE='videotestsrc ! video/x-raw,width=3840,height=2160' \
//     pixlo-large-pictures --rounds 10 --size 1500x1125

#include "bench_support.h"

#include "device/file_replacement.h"
#include "device/memory_reuse.h"
#include "device/snappy.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <gst/gst.h>

#include <cstdio>
#include <map>

using namespace pixlo;

namespace {

// The samples of one picture type in milliseconds. The four vectors grow together, one entry for
// each counted round, so equal indices belong to the same snap.
struct Figures {
    QVector<double> cycle, floor, stall, work;
};

// Minimum, median and maximum; s must hold at least one sample, because the end iterator would be
// dereferenced otherwise. The same goes for least() below. main() ensures it by counting at least
// one round.
QString spread(const QVector<double> &s) {
    return QStringLiteral("%1 / %2 / %3")
        .arg(bench::ms(*std::min_element(s.begin(), s.end())), bench::ms(bench::median(s)),
             bench::ms(*std::max_element(s.begin(), s.end())));
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    // The line starts with the three load averages, followed by process counts; fields 0 to 2 keep
    // "0.52 0.58 0.59" and drop the rest.
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

double least(const QVector<double> &s) {
    return *std::min_element(s.begin(), s.end());
}

} // namespace

// Every snap goes through the same steps: wait for the source, let the loop settle, snap, wait for
// the save, then write the saved bytes again for the floor. Exit code 2 means an unusable size, 1
// a failed measurement.
int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse(); // as the program does first
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Snaps from a large source to disk per type against the durable floor, "
                       "and the GUI thread's longest stall."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("rounds"), QStringLiteral("Rounds of every type (10)."),
                      QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("Snap size (1500x1125)."), QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("every"),
                      QStringLiteral("Every adjustment and an optimised 8-bit palette.")});
    parser.process(app);
    // A missing, zero or unreadable value gives 10, and a negative one gives 1, so there is at
    // least one counted round.
    const int rounds = qMax(1, parser.value(QStringLiteral("rounds")).toInt() ?: 10);
    const QSize size = parser.isSet(QStringLiteral("size"))
                           ? bench::parseSize(parser.value(QStringLiteral("size")))
                           : QSize(1500, 1125);
    // parseSize() answers bad text with an invalid size; stopping here keeps that from reaching
    // the snap settings.
    if (!size.isValid()) {
        std::fprintf(stderr, "pixlo-large-pictures: a size is WxH\n");
        return 2;
    }

    QTemporaryDir dir;
    Snappy device(SourceResolver::fromEnvironment());
    // This is a copy, so the changes below reach the device only through setProperties().
    DeviceProperties p = device.properties();
    p.printerPort = bench::portWithoutCamera();
    p.snapWidth = size.width();
    p.snapHeight = size.height();
    if (parser.isSet(QStringLiteral("every")))
        bench::applyEveryAdjustment(p);
    device.setProperties(p);

    bench::StallMeter stalls;
    // The slots below only set these flags, and waitUntil() polls them. Each flag is cleared
    // before the call that leads to its signal, so that an answer from an earlier snap cannot end
    // a later wait.
    bool ready = false, failed = false, saved = false, saveOk = false;
    QString saveError;
    QObject::connect(&device, &Snappy::readyToSnap, [&] { ready = true; });
    QObject::connect(&device, &Snappy::snapFailed, [&] { failed = true; });
    QObject::connect(&device, &Snappy::saveFinished, [&](bool ok, const QString &error) {
        saved = true;
        saveOk = ok;
        saveError = error;
    });
    bool pictureReady = false;
    // Captured by reference in the slot below, which therefore saves with the type and file name
    // of the snap in progress. It may only change between cycles.
    SaveRequest save;
    QObject::connect(&device, &Snappy::pictureReady, [&] {
        pictureReady = true;
        device.startSave(save); // as the save step does, at once
    });

    const QStringList types = bench::pictureTypes();
    std::map<QString, Figures> figures;
    QVector<double> wholeStalls, wholeWork;
    // One round more than counted, first: the worker starts, the file system
    // and the encoders' tables warm up.
    for (int round = -1; round < rounds; ++round) {
        for (int k = 0; k < types.size(); ++k) {
            // Each round starts one type further on: with five types, round 2 runs TGA, JPG, PNG,
            // PCX, BMP. The uncounted round -1 uses the same order as round 0, since a negative
            // index must not arise.
            const QString type = types[(qMax(round, 0) + k) % types.size()];
            save.type = *pictureTypeNamed(type);
            // The name depends only on the type, so from the second round on each save replaces a
            // file that is already there, as the floor's write does with its own file.
            save.fileName = dir.filePath(QStringLiteral("PX_LARGE.") + type);
            ready = false;
            device.prepareToSnap();
            if (!bench::waitUntil([&] { return ready; }, 20000)) {
                std::fprintf(stderr, "pixlo-large-pictures: the source gave no frame\n");
                return 1;
            }
            bench::waitUntil([] { return false; }, 20); // a quiet loop before the snap
            pictureReady = failed = saved = false;
            // Drops the gaps seen while the source was getting ready; only those from the snap
            // onwards count.
            stalls.restart();
            QElapsedTimer cycle;
            cycle.start();
            device.snap(save);
            // True on a timeout, on a failed snap or on a failed save. saveOk is looked at last,
            // once saveFinished has set it for this snap.
            if (!bench::waitUntil([&] { return saved || failed; }, 20000) || failed || !saveOk) {
                std::fprintf(stderr, "pixlo-large-pictures: no picture saved: %s\n",
                             qPrintable(saveError));
                return 1;
            }
            // Taken after the wait returns, and the wait looks at the flags on a 1 ms timer, so
            // the figure can include about that much polling.
            const double cycleMs = cycle.nsecsElapsed() / 1e6;
            // Read before the file is read back and the floor is written, since both run on this
            // thread and would block the heartbeat.
            const double stallMs = stalls.longestMs(), workMs = stalls.longestWorkMs();

            QFile file(save.fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "pixlo-large-pictures: cannot read the picture back\n");
                return 1;
            }
            // The floor needs the exact bytes the save produced, so that both writes are of equal
            // length. Reading them happens outside both timings.
            const QByteArray bytes = file.readAll();
            QElapsedTimer floor;
            floor.start();
            replaceFileWith(dir.filePath(QStringLiteral("PX_FLOOR.") + type), bytes, nullptr);
            const double floorMs = floor.nsecsElapsed() / 1e6;
            // The skip comes after the floor's write, so that the uncounted round warms up that
            // path and creates its file too.
            if (round < 0)
                continue;
            Figures &f = figures[type];
            f.cycle << cycleMs;
            f.floor << floorMs;
            f.stall << stallMs;
            f.work << workMs;
            // Collected across the types as well, for the summary line under the table.
            wholeStalls << stallMs;
            wholeWork << workMs;
        }
    }
    device.abort();

    QTextStream out(stdout);
    out << "| type | snap to disk (ms) | floor: the same bytes, durable (ms) | ratio of medians | "
           "ratio of minimums | longest GUI stall, Snap to saved: median / max (ms) | of it the "
           "GUI thread's own work (processor time): median / max (ms) | under 20 ms |\n";
    out << "|---|--:|--:|--:|--:|--:|--:|---|\n";
    // Goes through the list and not the map, which would put the rows in alphabetical order.
    for (const QString &type : types) {
        const Figures &f = figures[type];
        // The last column judges by the maximum, not the median. A worst gap of 25 ms with at most
        // 8 ms of work in any gap is put down to the scheduler; with 22 ms of work it is a plain
        // no.
        const double worst = *std::max_element(f.stall.begin(), f.stall.end());
        const double worstWork = *std::max_element(f.work.begin(), f.work.end());
        // The ratios divide snap to disk by the floor: medians of 30 ms and 12 ms give 2.5. The
        // ratio of minimums is less affected by other load on the machine.
        out << "| " << type << " | " << spread(f.cycle) << " | " << spread(f.floor) << " | "
            << QString::number(bench::median(f.cycle) / bench::median(f.floor), 'f', 1) << " | "
            << QString::number(least(f.cycle) / least(f.floor), 'f', 1) << " | "
            << bench::ms(bench::median(f.stall)) << " / " << bench::ms(worst) << " | "
            << bench::ms(bench::median(f.work)) << " / " << bench::ms(worstWork) << " | "
            << (worst < 20       ? "yes"
                : worstWork < 20 ? "**no** (the scheduler's)"
                                 : "**no**")
            << " |\n";
    }
    out << "\nLongest GUI stall over every snap: "
        << bench::ms(*std::max_element(wholeStalls.begin(), wholeStalls.end()))
        << " ms (target under 20 ms); the GUI thread's own longest work between two heartbeats: "
        << bench::ms(*std::max_element(wholeWork.begin(), wholeWork.end())) << " ms; load average "
        << loadAverage() << ".\n";
    return 0;
}
