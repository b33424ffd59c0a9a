/*
 * Holds the measuring and option code that the benchmark programs share. One table of adjustments
 * drives four things: setting the fields, printing the legend, declaring the options and reading
 * them back, so these stay in step. The waiting helper runs a nested event loop, so device signals
 * and the stall meter's heartbeat go on being delivered while a tool waits. The stall meter
 * compares wall time and thread processor time from one heartbeat tick to the next, and has to be
 * restarted right before the stretch to be measured.
 */
#include "bench_support.h"

#include "device/frame_source.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <ctime>

namespace pixlo::bench {

// Takes its samples by value because it sorts them; the caller's vector keeps its order. With an
// even number it averages the middle two: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5.
double median(QVector<double> samples) {
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const int n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double percentile(QVector<double> samples, double p) {
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    // Nearest rank counts from 1: for p = 90 and 15 samples, ceil(13.5) = 14, so index 13. For p =
    // 0 the rank is 0, and the clamp below turns index -1 into 0, the minimum; p = 100 gives the
    // maximum.
    const int rank = int(std::ceil(p / 100.0 * samples.size()));
    return samples[qBound(0, rank - 1, samples.size() - 1)];
}

QString ms(double milliseconds) {
    // The digits are chosen before rounding: 9.5 shows as "9.50" and 12.34 as "12.3", but 9.996
    // shows as "10.00".
    return QString::number(milliseconds, 'f', milliseconds < 10 ? 2 : 1);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QVector<QSize> &snapSizes() {
    static const QVector<QSize> sizes = {
        {320, 240}, {500, 375}, {640, 480}, {800, 600}, {1500, 1125}};
    return sizes;
}

// The names serve both as file extensions and as the keys the tools give to pictureTypeNamed(), so
// a new entry must be known there too.
const QStringList &pictureTypes() {
    static const QStringList types = {QStringLiteral("PCX"), QStringLiteral("BMP"),
                                      QStringLiteral("TGA"), QStringLiteral("JPG"),
                                      QStringLiteral("PNG")};
    return types;
}

QSize parseSize(const QString &text) {
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    bool okWidth = false, okHeight = false;
    if (parts.size() != 2)
        return {};
    const QSize size(parts[0].toInt(&okWidth), parts[1].toInt(&okHeight));
    // A zero or negative side is refused as well as text that is no number, so "0x240" and "320x"
    // both give the invalid QSize() that callers test for with isValid().
    return okWidth && okHeight && !size.isEmpty() ? size : QSize();
}

namespace {

// One numeric setting: its option name, the DeviceProperties member it goes to, and the value used
// when every adjustment is on.
struct Adjustment {
    const char *option;
    int DeviceProperties::*field;
    int everyValue;
};

// A row added here gets its option, its range check, its place in the legend and its part in
// applyEveryAdjustment() without further code.
const Adjustment kAdjustments[] = {
    {"brightness", &DeviceProperties::brightness, 10},
    {"contrast", &DeviceProperties::contrast, 15},
    {"picture-level", &DeviceProperties::pictureLevel, 10},
    {"sharpness", &DeviceProperties::sharpness, 20},
    {"color", &DeviceProperties::color, 15},
    {"hue", &DeviceProperties::hue, 5},
    {"red", &DeviceProperties::red, 5},
    {"green", &DeviceProperties::green, -5},
    {"blue", &DeviceProperties::blue, 5},
};

} // namespace

void applyEveryAdjustment(DeviceProperties &p) {
    // Only the picture adjustments are touched; the port and the snap size stay as the caller set
    // them.
    for (const Adjustment &a : kAdjustments)
        p.*a.field = a.everyValue;
    p.colorMode = true;
    p.colorDepth = 8;
    p.optimizePalette = true;
}

QString everyAdjustmentOptions() {
    QStringList options;
    for (const Adjustment &a : kAdjustments)
        options << QStringLiteral("--%1 %2").arg(QLatin1String(a.option)).arg(a.everyValue);
    // Depth and palette are not in the table, so they are added by hand and must match
    // applyEveryAdjustment(). Colour needs no option, since it is on unless --grey is given.
    options << QStringLiteral("--depth 8 --optimize");
    return options.join(QLatin1Char(' '));
}

int portWithoutCamera() {
    for (int port = 1; port <= 3; ++port)
        if (!isVideoCaptureDevice(cameraNodeForPort(port)))
            return port;
    return 0;
}

void addPictureOptions(QCommandLineParser &parser) {
    for (const Adjustment &a : kAdjustments)
        parser.addOption({QLatin1String(a.option),
                          QStringLiteral("%1, -50 to 50 (0).").arg(QLatin1String(a.option)),
                          QStringLiteral("n")});
    parser.addOption({QStringLiteral("depth"), QStringLiteral("Colour depth: 24, 16, 8 or 4 (24)."),
                      QStringLiteral("bits")});
    parser.addOption({QStringLiteral("optimize"),
                      QStringLiteral("Image-adaptive palette for 8 and 4 bits (else fixed).")});
    parser.addOption({QStringLiteral("grey"), QStringLiteral("Black and white.")});
    parser.addOption({QStringLiteral("size"),
                      QStringLiteral("Picture size, e.g. 1500x1125 (the input's size)."),
                      QStringLiteral("WxH")});
    parser.addOption({QStringLiteral("quality"), QStringLiteral("JPEG quality, 40 to 100 (60)."),
                      QStringLiteral("n")});
}

// Options not given leave the caller's values alone, except that optimizePalette and colorMode are
// set on every successful read. On failure *error says why, and fields read before the bad option
// have already been changed. The pointers must not be null.
bool readPictureOptions(const QCommandLineParser &parser, DeviceProperties *p, SaveRequest *save,
                        QString *error) {
    // Writes *value only when the whole text is a number within low to high; an absent option
    // counts as success.
    auto number = [&](const QString &option, int low, int high, int *value) {
        if (!parser.isSet(option))
            return true;
        bool ok = false;
        const int v = parser.value(option).toInt(&ok);
        if (!ok || v < low || v > high) {
            *error = QStringLiteral("--%1 takes a whole number from %2 to %3")
                         .arg(option)
                         .arg(low)
                         .arg(high);
            return false;
        }
        *value = v;
        return true;
    };
    for (const Adjustment &a : kAdjustments)
        if (!number(QLatin1String(a.option), -50, 50, &(p->*a.field)))
            return false;
    if (!number(QStringLiteral("quality"), 40, 100, &save->jpegQuality) ||
        !number(QStringLiteral("depth"), 4, 24, &p->colorDepth))
        return false;
    // The range check above lets through numbers such as 12, which lies between 4 and 24 but is no
    // depth on offer.
    if (p->colorDepth != 24 && p->colorDepth != 16 && p->colorDepth != 8 && p->colorDepth != 4) {
        *error = QStringLiteral("--depth takes 24, 16, 8 or 4");
        return false;
    }
    p->optimizePalette = parser.isSet(QStringLiteral("optimize"));
    p->colorMode = !parser.isSet(QStringLiteral("grey"));
    if (parser.isSet(QStringLiteral("size"))) {
        const QSize size = parseSize(parser.value(QStringLiteral("size")));
        if (!size.isValid()) {
            *error = QStringLiteral("--size takes WIDTHxHEIGHT, e.g. 1500x1125");
            return false;
        }
        p->snapWidth = size.width();
        p->snapHeight = size.height();
    }
    return true;
}

// done() is called many times, and once more after the loop, so it must be cheap and repeatable. A
// done() that is always false makes this a pause of timeoutMs during which events still run.
bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
    if (done())
        return true;
    // The tools record their times in the signal handlers themselves; this
    // only decides when to stop waiting, without spinning a core.
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || timer.elapsed() > timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return done();
}

namespace {

// Processor time of the calling thread, in ns.
qint64 threadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

// The heartbeat starts at once, but the last-tick marks are still zero, so the first work figure
// would take in the processor time the thread has used since it began. Callers use restart()
// before they measure.
StallMeter::StallMeter() {
    m_clock.start();
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    m_heartbeat.setInterval(1);
    QObject::connect(&m_heartbeat, &QTimer::timeout, [this] {
        // A gap is counted only when the tick that ends it runs. Ticks at 5 ms and 17 ms with 3 ms
        // of processor time between them give a stall of 12 ms and work of 3 ms. An idle loop
        // still shows about 1 ms, the timer's own interval.
        const qint64 now = m_clock.nsecsElapsed(), cpu = threadCpuNs();
        m_longestMs = qMax(m_longestMs, (now - m_lastTickNs) / 1e6);
        m_longestWorkMs = qMax(m_longestWorkMs, (cpu - m_lastTickCpuNs) / 1e6);
        m_lastTickNs = now;
        m_lastTickCpuNs = cpu;
    });
    m_heartbeat.start();
}

void StallMeter::restart() {
    // The marks move to now along with the reset; otherwise the next tick would charge time from
    // before the restart to the new measurement.
    m_lastTickNs = m_clock.nsecsElapsed();
    m_lastTickCpuNs = threadCpuNs();
    m_longestMs = 0;
    m_longestWorkMs = 0;
}

} // namespace pixlo::bench
