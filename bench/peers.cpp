// pixlo-peers: Pixlo's palette, encoders and writers against their peers and
// floors, in process, on the same decoded frame, run by run interleaved so
// that every column sees the same load, the order of the columns turning
// each round (whatever runs first in a round, or first in the process, pays
// for cold caches and a cold file system). Prints Markdown tables of
// min / median / max in milliseconds, the ratios of medians and of minimums,
// and the PSNR of each lossy result against the frame.
//
//   pixlo-peers --runs 15 photo.png      every table
//   pixlo-peers --psnr a.png b.jpg       the PSNR of b against a, in dB

#include "bench_support.h"

#include "device/file_replacement.h"
#include "device/palette_reduction.h"
#include "device/picture_writer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextStream>

#include <libimagequant.h>
#include <turbojpeg.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pixlo;

namespace {

QTextStream out(stdout);

// The samples of one column, in milliseconds. work() times itself, so that
// it may set up around the part it measures.
struct Column {
    std::function<double()> work;
    QVector<double> samples;
};

template <typename Work> Column column(Work work) {
    return {[work] {
                QElapsedTimer timer;
                timer.start();
                work();
                return timer.nsecsElapsed() / 1e6;
            },
            {}};
}

// Runs every column once a round, `runs` rounds, after one round unmeasured
// (first touches, tables built once, plugins loaded); each round starts one
// column further on, so that no column is always first or always after the
// same one.
void interleave(std::vector<Column> &columns, int runs) {
    for (Column &c : columns)
        c.work();
    const size_t n = columns.size();
    for (int i = 0; i < runs; ++i)
        for (size_t k = 0; k < n; ++k) {
            Column &c = columns[(size_t(i) + k) % n];
            c.samples << c.work();
        }
}

double med(const Column &c) {
    return bench::median(c.samples);
}

double least(const Column &c) {
    return *std::min_element(c.samples.begin(), c.samples.end());
}

QString spread(const Column &c) {
    const QVector<double> &s = c.samples;
    return QStringLiteral("%1 / %2 / %3")
        .arg(bench::ms(*std::min_element(s.begin(), s.end())), bench::ms(med(c)),
             bench::ms(*std::max_element(s.begin(), s.end())));
}

QString ratio(double a, double b) {
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

QString verdict(double value, double limit) {
    return value <= limit ? QStringLiteral("yes") : QStringLiteral("**no**");
}

// Peak signal-to-noise ratio of b against a over red, green and blue, in dB.
double psnr(const QImage &a, const QImage &b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.isNull() || x.size() != y.size())
        return 0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]), dg = qGreen(p[col]) - qGreen(q[col]),
                      db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
}

QString db(double value) {
    return QString::number(value, 'f', 2);
}

// libimagequant's own quantise-and-remap of every pixel with Floyd-Steinberg
// dithering, at its fastest speed, on one thread (main() sees to that: its
// OpenMP threads wait for each other spinning, slower on a loaded machine):
// the picture as indices into its palette.
QImage libimagequantRemap(const QImage &rgba) {
    liq_attr *attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_set_speed(attr, 10); // its fastest, as Pixlo asks for its palette
    liq_image *input =
        liq_image_create_rgba(attr, rgba.constBits(), rgba.width(), rgba.height(), 0);
    liq_result *result = nullptr;
    QImage indexed;
    if (input && liq_image_quantize(input, attr, &result) == LIQ_OK) {
        liq_set_dithering_level(result, 1.0f);
        std::vector<unsigned char> pixels(size_t(rgba.width()) * size_t(rgba.height()));
        liq_write_remapped_image(result, input, pixels.data(), pixels.size());
        const liq_palette *palette = liq_get_palette(result);
        QVector<QRgb> table;
        for (unsigned i = 0; i < palette->count; ++i)
            table << qRgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b);
        indexed = QImage(rgba.width(), rgba.height(), QImage::Format_Indexed8);
        indexed.setColorTable(table);
        for (int y = 0; y < rgba.height(); ++y)
            std::copy_n(&pixels[size_t(y) * size_t(rgba.width())], rgba.width(),
                        indexed.scanLine(y));
        liq_result_destroy(result);
    }
    if (input)
        liq_image_destroy(input);
    liq_attr_destroy(attr);
    return indexed;
}

// The spinning processes of BusyCores: `count` of them, this one and its
// children, each a loop that never touches memory. Never returns.
[[noreturn]] void spin(long count) {
    for (long i = 1; i < count; ++i) {
        if (fork() == 0)
            break;
    }
    volatile unsigned long turns = 0;
    for (;;)
        turns = turns + 1;
}

// Keeps every core busy while it lives: a spinning process a core, all in
// one session of their own, as a build started from another terminal would
// be (the scheduler shares the processor between sessions first). They are
// this program started anew (`--spin`), not forks of it: a fork shares the
// measuring process's memory copy-on-write, and each page it then wrote took
// a fault and a copy that a build elsewhere never causes.
class BusyCores {
public:
    BusyCores() {
        const long n = qMax(1L, sysconf(_SC_NPROCESSORS_ONLN));
        const QByteArray count = QByteArray::number(qlonglong(n));
        char name[] = "pixlo-peers", option[] = "--spin";
        char *arguments[] = {name, option, const_cast<char *>(count.constData()), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        if (posix_spawn(&m_leader, "/proc/self/exe", nullptr, &attributes, arguments, environ) != 0)
            m_leader = -1;
        posix_spawnattr_destroy(&attributes);
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // running before timing
    }
    ~BusyCores() {
        if (m_leader > 0) {
            kill(-m_leader, SIGKILL); // the session's process group: all of them
            waitpid(m_leader, nullptr, 0);
        }
    }

private:
    pid_t m_leader = -1;
};

// Processor time of the calling thread, in ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// A loop of pure arithmetic in registers, `turns` times round: the same
// processor time as the palette, none of its memory traffic.
void computeLoop(unsigned long turns) {
    unsigned long x = 88172645463325252UL;
    for (unsigned long i = 0; i < turns; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    static volatile unsigned long sink;
    sink = x;
}

// The turns of computeLoop that take about `ms` of this thread's processor time.
unsigned long loopTurnsFor(double ms) {
    unsigned long turns = 1UL << 20;
    double spent = 0;
    while (spent < 5) {
        turns *= 2;
        const double start = threadCpuMs();
        computeLoop(turns);
        spent = threadCpuMs() - start;
    }
    return (unsigned long)(double(turns) * ms / spent);
}

QString minRatio(const Column &a, const Column &b) {
    return ratio(least(a), least(b));
}

// The palette quiet and with every core busy, beside a compute loop of the
// same processor time quiet and busy, in the same rounds: a busy machine
// slows any work down by its share of the processor; what the palette loses
// beyond the loop's slowdown is its own (memory, caches, page faults).
void paletteTable(const QImage &frame, int runs) {
    const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
    QImage ours, theirs;
    QVector<double> quietCpu, busyCpu, quietFaults, busyFaults;
    auto reduce = [&](QVector<double> *cpu, QVector<double> *faults) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const double start = threadCpuMs();
        ours = detail::reduceToPalette(frame, 256, true, false);
        *cpu << threadCpuMs() - start;
        getrusage(RUSAGE_THREAD, &after);
        *faults << double(after.ru_minflt - before.ru_minflt);
    };
    // The loop's turns for the palette's quiet processor time.
    QVector<double> calibration, unused;
    for (int i = 0; i < 5; ++i)
        reduce(&calibration, &unused);
    const unsigned long turns = loopTurnsFor(bench::median(calibration));
    auto busyColumn = [](std::function<void()> work) {
        return Column{[work] {
                          BusyCores busy;
                          QElapsedTimer timer;
                          timer.start();
                          work();
                          return timer.nsecsElapsed() / 1e6;
                      },
                      {}};
    };
    std::vector<Column> columns = {
        column([&] { reduce(&quietCpu, &quietFaults); }),
        column([&] { theirs = libimagequantRemap(rgba); }),
        busyColumn([&] { reduce(&busyCpu, &busyFaults); }),
        column([&] { computeLoop(turns); }),
        busyColumn([&] { computeLoop(turns); }),
    };
    interleave(columns, runs);
    const Column &quietCol = columns[0], &peerCol = columns[1], &busyCol = columns[2],
                 &loopQuiet = columns[3], &loopBusy = columns[4];
    const double quiet = med(quietCol), peer = med(peerCol), busy = med(busyCol);
    const double ourPsnr = psnr(frame, ours), peerPsnr = psnr(frame, theirs);
    out << "| optimised 8-bit palette | ms (min / median / max) | PSNR (dB) |\n|---|--:|--:|\n";
    out << "| Pixlo | " << spread(quietCol) << " | " << db(ourPsnr) << " |\n";
    out << "| libimagequant quantise + dithered remap | " << spread(peerCol) << " | "
        << db(peerPsnr) << " |\n";
    out << "| Pixlo, every core busy (a spinning process a core) | " << spread(busyCol) << " | |\n";
    out << "| a compute loop of the same processor time, quiet | " << spread(loopQuiet) << " | |\n";
    out << "| the same loop, every core busy | " << spread(loopBusy) << " | |\n\n";
    const double slowdown = busy / quiet, loopSlowdown = med(loopBusy) / med(loopQuiet);
    const double slowdownMin = least(busyCol) / least(quietCol),
                 loopSlowdownMin = least(loopBusy) / least(loopQuiet);
    const double cpuRatio = bench::median(busyCpu) / bench::median(quietCpu);
    const double cpuRatioMin = *std::min_element(busyCpu.begin(), busyCpu.end()) /
                               *std::min_element(quietCpu.begin(), quietCpu.end());
    out << "| target | figure (medians) | the same of the minimums | holds (medians) |\n"
           "|---|--:|--:|---|\n";
    out << "| time at most 0.15 x libimagequant's | " << ratio(quiet, peer) << " x | "
        << minRatio(quietCol, peerCol) << " x | " << verdict(quiet / peer, 0.15) << " |\n";
    out << "| PSNR at most 0.3 dB below libimagequant's | " << db(ourPsnr - peerPsnr) << " dB | | "
        << verdict(peerPsnr - ourPsnr, 0.3) << " |\n";
    out << "| slowdown with every core busy at most 1.1 x the compute loop's | "
        << ratio(slowdown, loopSlowdown) << " x (" << ratio(busy, quiet) << " / "
        << ratio(med(loopBusy), med(loopQuiet)) << ") | " << ratio(slowdownMin, loopSlowdownMin)
        << " x | " << verdict(slowdown / loopSlowdown, 1.1) << " |\n";
    out << "| processor time with every core busy at most 1.1 x quiet | " << ratio(cpuRatio, 1)
        << " x | " << ratio(cpuRatioMin, 1) << " x | " << verdict(cpuRatio, 1.1) << " |\n";
    out << "| (its page faults, quiet and with every core busy, medians) | "
        << bench::median(quietFaults) << " and " << bench::median(busyFaults) << " | | |\n\n";
    out.flush();
}

// libjpeg-turbo compressing the frame as it lies in memory, at quality q
// with colour at half resolution both ways (what Pixlo asks of it).
QByteArray turboJpeg(const QImage &frame, int quality) {
    tjhandle handle = tjInitCompress();
    unsigned char *data = nullptr;
    unsigned long size = 0;
    QByteArray jpeg;
    if (tjCompress2(handle, frame.constBits(), frame.width(), int(frame.bytesPerLine()),
                    frame.height(), TJPF_BGRX, &data, &size, TJSAMP_420, quality,
                    TJFLAG_ACCURATEDCT) == 0)
        jpeg = QByteArray(reinterpret_cast<const char *>(data), int(size));
    tjFree(data);
    tjDestroy(handle);
    return jpeg;
}

// Qt's own JPEG writer, as Pixlo used it before (same sampling, 4:2:0).
QByteArray qtJpeg(const QImage &frame, int quality) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(frame);
    return jpeg;
}

// Pixlo's JPEG encoder is libturbojpeg's tjCompress2, called with these very
// settings: the bytes are the same (the table says whether they were), so the
// row measures the call's overhead, not a peer. The JPEG snap to disk is
// measured against the floor in the writers' table.
void jpegTable(const QImage &frame, int runs) {
    out << "Pixlo encodes JPEG with libturbojpeg's tjCompress2: the first ratio compares "
           "libturbojpeg with itself (the call's overhead), not with a peer; the JPEG snap to disk "
           "is in the writers' table against the durable floor.\n\n";
    out << "| quality | Pixlo encode | libturbojpeg | ratio (medians; at most 1.1) | the same of "
           "the minimums | same bytes | Qt's writer | ratio | PSNR Pixlo | PSNR Qt's writer | "
           "holds |\n";
    out << "|--:|--:|--:|--:|--:|---|--:|--:|--:|--:|---|\n";
    for (int quality : {30, 60, 90}) {
        QByteArray ours, floor, qt;
        std::vector<Column> columns = {
            column([&] { encodePicture(frame, QStringLiteral("JPG"), quality, &ours, nullptr); }),
            column([&] { floor = turboJpeg(frame, quality); }),
            column([&] { qt = qtJpeg(frame, quality); }),
        };
        interleave(columns, runs);
        const double r = med(columns[0]) / med(columns[1]);
        const double ourPsnr = psnr(frame, QImage::fromData(ours)),
                     qtPsnr = psnr(frame, QImage::fromData(qt));
        out << "| " << quality << " | " << spread(columns[0]) << " | " << spread(columns[1])
            << " | " << ratio(med(columns[0]), med(columns[1])) << " | "
            << minRatio(columns[0], columns[1]) << " | " << (ours == floor ? "yes" : "**no**")
            << " | " << spread(columns[2]) << " | " << ratio(med(columns[2]), med(columns[1]))
            << " | " << db(ourPsnr) << " | " << db(qtPsnr) << " | "
            << (r <= 1.1 && ourPsnr >= qtPsnr ? "yes" : "**no**") << " |\n";
        out.flush();
    }
    out << "\n";
}

// Per type: encoding into memory, the whole write (encoding, one write, data
// sync, rename: a snap to disk), and the floor: the same bytes put in place
// the same durable way. Every type's columns are interleaved together, the
// order turning each round, after a round that warms the file system up (the
// first type written in a process used to pay for it on every run).
void writerTable(const QImage &frame, const QImage &indexed, int runs) {
    QTemporaryDir dir;
    out << "| picture | type | encode | write | floor (same bytes, durable) | write / (encode + "
           "floor) | write / floor | the same of the minimums | target | holds (medians) | holds "
           "(minimums) |\n";
    out << "|---|---|--:|--:|--:|--:|--:|--:|---|---|---|\n";
    struct Case {
        const char *picture;
        const QImage *image;
        QString type;
        QByteArray encoded;
    };
    QVector<Case> cases = {{"24-bit", &frame, QStringLiteral("PCX"), {}},
                           {"24-bit", &frame, QStringLiteral("BMP"), {}},
                           {"24-bit", &frame, QStringLiteral("TGA"), {}},
                           {"24-bit", &frame, QStringLiteral("JPG"), {}},
                           {"8-bit", &indexed, QStringLiteral("PCX"), {}},
                           {"8-bit", &indexed, QStringLiteral("BMP"), {}},
                           {"8-bit", &indexed, QStringLiteral("TGA"), {}}};
    std::vector<Column> columns;
    for (int i = 0; i < cases.size(); ++i) {
        Case &c = cases[i];
        const QString path = dir.filePath(QStringLiteral("PX_%1.").arg(2 * i) + c.type);
        const QString floorPath = dir.filePath(QStringLiteral("PX_%1.").arg(2 * i + 1) + c.type);
        encodePicture(*c.image, c.type, 60, &c.encoded, nullptr);
        const QImage *image = c.image;
        const QString type = c.type;
        const QByteArray encoded = c.encoded;
        columns.push_back(column([image, type] {
            QByteArray bytes;
            encodePicture(*image, type, 60, &bytes, nullptr);
        }));
        columns.push_back(
            column([image, type, path] { writePicture(*image, path, type, 60, nullptr); }));
        columns.push_back(
            column([floorPath, encoded] { replaceFileWith(floorPath, encoded, nullptr); }));
    }
    for (Column &c : columns) // the file system warmed up, each file there once
        c.work();
    interleave(columns, runs);
    for (int i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        const Column &enc = columns[3 * i], &wr = columns[3 * i + 1], &fl = columns[3 * i + 2];
        const double encode = med(enc), write = med(wr), floor = med(fl);
        const bool pcx = c.type == QLatin1String("PCX");
        const double figure = pcx ? write / floor : write / (encode + floor);
        const double figureMin = pcx ? least(wr) / least(fl) : least(wr) / (least(enc) + least(fl));
        const double limit = pcx ? 1.5 : 1.2;
        out << "| " << c.picture << " | "
            << (c.type == QLatin1String("JPG") ? QStringLiteral("JPG (snap to disk)") : c.type)
            << " | " << spread(enc) << " | " << spread(wr) << " | " << spread(fl) << " | "
            << ratio(write, encode + floor) << " | " << ratio(write, floor) << " | "
            << ratio(figureMin, 1) << " | "
            << (pcx ? "write / floor <= 1.5" : "write / (encode + floor) <= 1.2") << " | "
            << verdict(figure, limit) << " | " << verdict(figureMin, limit) << " |\n";
    }
    out.flush();
    out << "\n";
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--spin") == 0)
        spin(std::atol(argv[2]));
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // libimagequant on one OpenMP thread, as Pixlo's palette has it.
    using SetThreads = void (*)(int);
    if (auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads")))
        setThreads(1);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times Pixlo's palette and writers against their peers and floors."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Runs per figure (15)."), QStringLiteral("n")});
    parser.addOption({QStringLiteral("tables"),
                      QStringLiteral("Comma-separated: palette, jpeg, writers (all)."),
                      QStringLiteral("list")});
    parser.addOption({QStringLiteral("psnr"),
                      QStringLiteral("Print the PSNR of the second picture against the first.")});
    parser.addPositionalArgument(QStringLiteral("picture"), QStringLiteral("The frame (PNG)."));
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("psnr"))) {
        if (files.size() != 2)
            parser.showHelp(1);
        out << db(psnr(QImage(files[0]), QImage(files[1]))) << "\n";
        return 0;
    }
    if (files.size() != 1)
        parser.showHelp(1);
    const QImage frame = QImage(files[0]).convertToFormat(QImage::Format_RGB32);
    if (frame.isNull()) {
        std::fprintf(stderr, "pixlo-peers: cannot read %s\n", qPrintable(files[0]));
        return 1;
    }
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt() ?: 15);
    const QStringList tables = parser.isSet(QStringLiteral("tables"))
                                   ? parser.value(QStringLiteral("tables")).split(QLatin1Char(','))
                                   : QStringList{QStringLiteral("palette"), QStringLiteral("jpeg"),
                                                 QStringLiteral("writers")};
    out << "Frame " << frame.width() << "x" << frame.height() << ", " << runs
        << " runs a figure, columns interleaved run by run, the order turning each round, after "
           "a round unmeasured; times in ms as min / median / max; ratios of medians, and of "
           "minimums where said.\n\n";
    if (tables.contains(QStringLiteral("palette")))
        paletteTable(frame, runs);
    if (tables.contains(QStringLiteral("jpeg")))
        jpegTable(frame, runs);
    if (tables.contains(QStringLiteral("writers")))
        writerTable(frame, detail::reduceToPalette(frame, 256, true, false), runs);
    return 0;
}
