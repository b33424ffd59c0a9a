// pixlo-run-probe: runs the real program, offscreen or under the X server of
// $DISPLAY (--platform xcb), in a temporary program directory whose pixlo.ini
// starts an automatic run on load, and measures
//  - the time from the start of the process to the first picture on disk;
//  - under X, the time to its first window mapped (seen in the X server's
//    events), and whether the GL stack was loaded;
//  - its resident memory while it snaps every second (VmRSS, VmHWM);
//  - the CPU it uses while counting down a long interval (utime + stime).

#include "bench_support.h"
#include "window_watch.h"

#include "core/settings_format.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace pixlo;

namespace {

struct Setup {
    QString program;
    QString platform = QStringLiteral("offscreen");
    QString glIntegration; // QT_XCB_GL_INTEGRATION, when given
    QString type = QStringLiteral("PCX");
    QSize size{1500, 1125};
    bool every = false;
    bool still = false;      // "Still Video"
    bool sourceSize = false; // "Source Size", in pixlo-options.ini
    QString source;          // PIXLO_SOURCE for the program; none when empty
};

// A program directory with a pixlo.ini that starts a run with `interval`
// seconds as soon as the program has loaded.
bool prepareDirectory(const QTemporaryDir &dir, const Setup &setup, int interval) {
    StoredSettings s;
    s.startOnLoad = true;
    s.interval = QString::number(interval);
    s.fileType = setup.type;
    s.snapWidth = setup.size.width();
    s.snapHeight = setup.size.height();
    s.directory = dir.path() + QLatin1Char('/');
    s.printerPort = bench::portWithoutCamera();
    s.stillVideo = setup.still;
    if (setup.every) {
        DeviceProperties p;
        bench::applyEveryAdjustment(p);
        s.brightness = p.brightness;
        s.contrast = p.contrast;
        s.pictureLevel = p.pictureLevel;
        s.sharpness = p.sharpness;
        s.color = p.color;
        s.hue = p.hue;
        s.red = p.red;
        s.green = p.green;
        s.blue = p.blue;
        s.colorDepth = p.colorDepth;
        s.optimizePalette = p.optimizePalette;
    }
    if (setup.sourceSize) {
        QFile options(dir.filePath(QStringLiteral("pixlo-options.ini")));
        if (!options.open(QIODevice::WriteOnly) ||
            options.write("[Output]\nSourceSize=true\n") <= 0)
            return false;
    }
    QFile file(dir.filePath(QStringLiteral("pixlo.ini")));
    return file.open(QIODevice::WriteOnly) &&
           file.write(formatSettings(s, QStringLiteral("version 2.08"))) > 0;
}

int picturesIn(const QString &path, const QString &type) {
    const QRegularExpression name(QStringLiteral("^PX_\\d{5}\\.%1$").arg(type));
    int count = 0;
    for (const QString &entry : QDir(path).entryList(QDir::Files))
        count += name.match(entry).hasMatch() ? 1 : 0;
    return count;
}

void startProgram(QProcess &process, const Setup &setup, const QString &directory) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), setup.platform);
    env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    if (!setup.glIntegration.isEmpty())
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), setup.glIntegration);
    env.remove(QStringLiteral("PIXLO_SOURCE"));
    if (!setup.source.isEmpty())
        env.insert(QStringLiteral("PIXLO_SOURCE"), setup.source);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(setup.program, {QStringLiteral("-d"), directory});
}

void stopProgram(QProcess &process) {
    process.kill(); // closing the window would ask about saving the settings
    process.waitForFinished(5000);
}

// Whether the process has Mesa's GL drivers mapped (the GL stack proper;
// libGL itself comes with Qt's GUI library).
bool glDriversLoaded(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = maps.readAll();
    return text.contains("_dri.so") || text.contains("libLLVM") || text.contains("libgallium");
}

// From the start of the process to its first window mapped (ms), and whether
// GL drivers were loaded by then; -1 when no window came.
double firstWindowMs(bench::WindowWatch &watch, const Setup &setup, bool *gl) {
    QTemporaryDir dir;
    if (!prepareDirectory(dir, setup, 60))
        return -1;
    watch.drain();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    startProgram(process, setup, dir.path());
    if (!process.waitForStarted(5000))
        return -1;
    const bool shown = watch.waitForWindow(process.processId(), 20000);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    *gl = glDriversLoaded(process.processId());
    stopProgram(process);
    return shown ? elapsed : -1;
}

// The mean of the samples left when the fastest and the slowest fifth are
// set aside (of 15: the middle 9); the median for fewer than 5.
double trimmedMean(QVector<double> samples) {
    if (samples.size() < 5)
        return bench::median(samples);
    std::sort(samples.begin(), samples.end());
    const int cut = samples.size() / 5;
    double sum = 0;
    for (int i = cut; i < samples.size() - cut; ++i)
        sum += samples[i];
    return sum / (samples.size() - 2 * cut);
}

void pause(int milliseconds) {
    bench::waitUntil([] { return false; }, milliseconds);
}

// A field of /proc/<pid>/status in kB ("VmRSS"), -1 when unreadable.
qint64 statusKb(qint64 pid, const char *field) {
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// utime + stime of the process in clock ticks, -1 when unreadable.
qint64 cpuTicks(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command name, which may hold blanks, in brackets.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong(); // fields 14 and 15
}

double firstPictureMs(const Setup &setup) {
    QTemporaryDir dir;
    if (!prepareDirectory(dir, setup, 1))
        return -1;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    startProgram(process, setup, dir.path());
    const bool written = bench::waitUntil(
                             [&] {
                                 return picturesIn(dir.path(), setup.type) > 0 ||
                                        process.state() == QProcess::NotRunning;
                             },
                             20000) &&
                         picturesIn(dir.path(), setup.type) > 0;
    const double elapsed = timer.nsecsElapsed() / 1e6;
    stopProgram(process);
    return written ? elapsed : -1;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the Pixlo program and measures it."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("program"), QStringLiteral("The pixlo executable."),
                      QStringLiteral("path")});
    parser.addOption({QStringLiteral("platform"),
                      QStringLiteral("Qt platform: offscreen (the default) or xcb, on $DISPLAY."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("gl-integration"),
                      QStringLiteral("QT_XCB_GL_INTEGRATION for the program (its own choice)."),
                      QStringLiteral("name")});
    parser.addOption({QStringLiteral("window-starts"),
                      QStringLiteral("Starts timed to the first window, under X (0)."),
                      QStringLiteral("n")});
    parser.addOption(
        {QStringLiteral("type"), QStringLiteral("Picture type (PCX)."), QStringLiteral("type")});
    parser.addOption(
        {QStringLiteral("size"), QStringLiteral("Snap size (1500x1125)."), QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("every"),
                      QStringLiteral("Every adjustment and an optimised 8-bit palette.")});
    parser.addOption({QStringLiteral("still"), QStringLiteral("\"Still Video\" checked.")});
    parser.addOption({QStringLiteral("source-size"),
                      QStringLiteral("\"Source Size\" checked: the frame kept at its own size.")});
    parser.addOption({QStringLiteral("source"),
                      QStringLiteral("A GStreamer source for the program (PIXLO_SOURCE); the "
                                     "built-in test source when not given."),
                      QStringLiteral("description")});
    parser.addOption({QStringLiteral("starts"),
                      QStringLiteral("Starts timed to the first picture (5)."),
                      QStringLiteral("n")});
    parser.addOption({QStringLiteral("memory-seconds"),
                      QStringLiteral("Length of the run snapping every second (10)."),
                      QStringLiteral("s")});
    parser.addOption({QStringLiteral("cpu-seconds"),
                      QStringLiteral("Length of the countdown measured, 0 for none (20)."),
                      QStringLiteral("s")});
    parser.addOption(
        {QStringLiteral("prefill"),
         QStringLiteral(
             "Pictures of an earlier run in the directory while it snaps every second (0)."),
         QStringLiteral("n")});
    parser.process(app);

    Setup setup;
    setup.program = QFileInfo(parser.value(QStringLiteral("program"))).absoluteFilePath();
    if (parser.isSet(QStringLiteral("type")))
        setup.type = parser.value(QStringLiteral("type")).toUpper();
    if (parser.isSet(QStringLiteral("size")))
        setup.size = bench::parseSize(parser.value(QStringLiteral("size")));
    setup.every = parser.isSet(QStringLiteral("every"));
    setup.still = parser.isSet(QStringLiteral("still"));
    setup.sourceSize = parser.isSet(QStringLiteral("source-size"));
    setup.source = parser.value(QStringLiteral("source"));
    if (parser.isSet(QStringLiteral("platform")))
        setup.platform = parser.value(QStringLiteral("platform"));
    setup.glIntegration = parser.value(QStringLiteral("gl-integration"));
    const int windowStarts = qMax(0, parser.value(QStringLiteral("window-starts")).toInt());
    const int prefill = qMax(0, parser.value(QStringLiteral("prefill")).toInt());
    const int starts = qMax(1, parser.value(QStringLiteral("starts")).toInt() ?: 5);
    const int memorySeconds = qMax(2, parser.value(QStringLiteral("memory-seconds")).toInt() ?: 10);
    const int cpuSeconds = parser.isSet(QStringLiteral("cpu-seconds"))
                               ? parser.value(QStringLiteral("cpu-seconds")).toInt()
                               : 20;
    if (!QFileInfo(setup.program).isExecutable() || !setup.size.isValid()) {
        std::fprintf(stderr, "pixlo-run-probe: give --program PATH (and a valid --size)\n");
        return 1;
    }

    // Time to the first window, under X: the program as it is, with the GL
    // integration set to none and with GLX. Interleaved start by start, the
    // order turned round each round so that none always follows the same
    // one, after one round of warm-up starts that are not counted (the first
    // start reads every library from the disk).
    const QStringList integrations = {QString(), QStringLiteral("none"), QStringLiteral("xcb_glx")};
    QVector<QVector<double>> windows(integrations.size());
    QVector<double> pairedRatios; // as set / none, the two starts of one round
    QVector<bool> gl(integrations.size(), false);
    std::unique_ptr<bench::WindowWatch> watch;
    if (windowStarts > 0) {
        watch = std::make_unique<bench::WindowWatch>();
        if (!watch->isWatching()) {
            std::fprintf(stderr, "pixlo-run-probe: no X server to watch at $DISPLAY\n");
            return 1;
        }
    }
    for (int round = windowStarts > 0 ? -1 : 0; round < windowStarts; ++round) {
        QVector<double> thisRound(integrations.size());
        for (int j = 0; j < integrations.size(); ++j) {
            const int k = (qMax(round, 0) + j) % integrations.size();
            Setup one = setup;
            one.glIntegration = integrations[k];
            bool loaded = false;
            const double ms = firstWindowMs(*watch, one, &loaded);
            if (ms < 0) {
                std::fprintf(stderr, "pixlo-run-probe: the program showed no window\n");
                return 1;
            }
            thisRound[k] = ms;
            gl[k] = gl[k] || loaded;
        }
        if (round < 0)
            continue;
        for (int k = 0; k < integrations.size(); ++k)
            windows[k] << thisRound[k];
        pairedRatios << thisRound[0] / thisRound[1];
    }

    // Time to the first picture: the start-up, the first countdown tick (one
    // second) and one snap cycle.
    QVector<double> firsts;
    for (int i = 0; i < starts; ++i) {
        const double ms = firstPictureMs(setup);
        if (ms < 0) {
            std::fprintf(stderr, "pixlo-run-probe: the program wrote no picture\n");
            return 1;
        }
        firsts << ms;
    }

    // Resident memory and CPU while it snaps every second, in a directory
    // that already holds `prefill` pictures of an earlier run.
    qint64 peakRss = 0, hwm = 0;
    int pictures = 0;
    double snappingCpuPercent = -1;
    {
        QTemporaryDir dir;
        prepareDirectory(dir, setup, 1);
        for (int i = 0; i < prefill; ++i) {
            QFile earlier(dir.filePath(QStringLiteral("PX_%1.%2").arg(50000 + i).arg(setup.type)));
            earlier.open(QIODevice::WriteOnly);
        }
        const int before = picturesIn(dir.path(), setup.type);
        QProcess process;
        startProgram(process, setup, dir.path());
        bench::waitUntil([&] { return picturesIn(dir.path(), setup.type) > before; }, 20000);
        const qint64 ticksBefore = cpuTicks(process.processId());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < memorySeconds * 1000 && process.state() != QProcess::NotRunning) {
            peakRss = qMax(peakRss, statusKb(process.processId(), "VmRSS"));
            hwm = qMax(hwm, statusKb(process.processId(), "VmHWM"));
            pause(50);
        }
        const qint64 ticksAfter = cpuTicks(process.processId());
        if (ticksBefore >= 0 && ticksAfter >= 0)
            snappingCpuPercent = 100.0 * double(ticksAfter - ticksBefore) /
                                 double(sysconf(_SC_CLK_TCK)) / (timer.nsecsElapsed() / 1e9);
        pictures = picturesIn(dir.path(), setup.type) - before;
        stopProgram(process);
    }

    // CPU while counting down a 60-second interval, after the first snap and
    // once the source has closed.
    double cpuPercent = -1;
    if (cpuSeconds > 0) {
        QTemporaryDir dir;
        prepareDirectory(dir, setup, 60);
        QProcess process;
        startProgram(process, setup, dir.path());
        bench::waitUntil([&] { return picturesIn(dir.path(), setup.type) > 0; }, 20000);
        pause(4000);
        const qint64 before = cpuTicks(process.processId());
        QElapsedTimer timer;
        timer.start();
        pause(cpuSeconds * 1000);
        const qint64 after = cpuTicks(process.processId());
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (before >= 0 && after >= 0)
            cpuPercent = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
        stopProgram(process);
    }

    QTextStream out(stdout);
    out << "| program run (" << setup.type << " " << setup.size.width() << "x"
        << setup.size.height() << (setup.every ? ", every adjustment" : ", neutral") << ", "
        << (setup.platform == QLatin1String("xcb") ? QStringLiteral("under X") : setup.platform)
        << (setup.glIntegration.isEmpty()
                ? QString()
                : QStringLiteral(", QT_XCB_GL_INTEGRATION=%1").arg(setup.glIntegration))
        << ") | figure |\n|---|--:|\n";
    for (int k = 0; k < (windowStarts > 0 ? integrations.size() : 0); ++k) {
        const QVector<double> &w = windows[k];
        out << "| start to first window mapped, "
            << (integrations[k].isEmpty()
                    ? QStringLiteral("as the program sets it")
                    : QStringLiteral("QT_XCB_GL_INTEGRATION=%1").arg(integrations[k]))
            << ", min / median / max of " << windowStarts
            << " (ms); GL drivers loaded: " << (gl[k] ? "yes" : "no") << " | "
            << bench::ms(*std::min_element(w.begin(), w.end())) << " / "
            << bench::ms(bench::median(w)) << " / "
            << bench::ms(*std::max_element(w.begin(), w.end())) << " |\n";
    }
    if (windowStarts > 0) {
        out << "| first window, as the program sets it / with no GL integration: ratio of the "
               "medians (the figure compared with the target) | "
            << QString::number(bench::median(windows[0]) / bench::median(windows[1]), 'f', 2)
            << " |\n";
        out << "| the same, ratio of the trimmed means (the middle three fifths) | "
            << QString::number(trimmedMean(windows[0]) / trimmedMean(windows[1]), 'f', 2) << " |\n";
        out << "| the same, per-round ratios min / median / max | "
            << QString::number(*std::min_element(pairedRatios.begin(), pairedRatios.end()), 'f', 2)
            << " / " << QString::number(bench::median(pairedRatios), 'f', 2) << " / "
            << QString::number(*std::max_element(pairedRatios.begin(), pairedRatios.end()), 'f', 2)
            << " |\n";
        out << "| first window with GLX / with no GL integration (medians) | "
            << QString::number(bench::median(windows[2]) / bench::median(windows[1]), 'f', 2)
            << " |\n";
    }
    out << "| start to first picture on disk, median of " << starts << " (ms) | "
        << bench::ms(bench::median(firsts)) << " |\n";
    out << "| resident memory while snapping every second, peak VmRSS (MB) | "
        << QString::number(peakRss / 1024.0, 'f', 1) << " |\n";
    out << "| the same, VmHWM (MB) | " << QString::number(hwm / 1024.0, 'f', 1) << " |\n";
    out << "| pictures written in " << memorySeconds << " s at interval 1 | " << pictures << " |\n";
    out << "| CPU while snapping every second"
        << (prefill > 0 ? QStringLiteral(", %1 pictures already in the directory").arg(prefill)
                        : QString())
        << " (% of one core) | " << QString::number(snappingCpuPercent, 'f', 1) << " |\n";
    if (cpuSeconds > 0)
        out << "| CPU while counting down a 60 s interval, over " << cpuSeconds
            << " s (% of one core) | " << QString::number(cpuPercent, 'f', 2) << " |\n";
    return 0;
}
