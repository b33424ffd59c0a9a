// pixlo-source-size: one 3840 x 2160 frame, as a UHD source gives it, made
// into a picture of every type with "Source Size" (processing and the whole
// write: encode, write, sync, rename), in process: the time per picture
// (min / median / max over --runs) and the growth of the peak resident memory
// over the type's pictures (the kernel's VmHWM, reset before each type).
// Then the picture stamp's cost: processFrame with the stamp on against off,
// at 1500 x 1125 and at 3840 x 2160, interleaved run by run.
//
// The frame is photo-like (smooth gradients, edges and a little noise),
// made here so that every run encodes the same bytes.

#include "bench_support.h"

#include "device/capture_device.h"
#include "device/frame_processing.h"
#include "device/picture_writer.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace pixlo;

namespace {

QTextStream out(stdout);

QImage photoLikeFrame(int width, int height) {
    QImage frame(width, height, QImage::Format_RGB32);
    QRandomGenerator noise(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int edge = ((x / 240 + y / 180) % 2) ? 30 : 0;
            const int n = int(noise.bounded(9)) - 4;
            line[x] = qRgb(qBound(0, 40 + x * 160 / width + edge + n, 255),
                           qBound(0, 60 + y * 150 / height + n, 255),
                           qBound(0, 180 - x * 100 / width + edge / 2 + n, 255));
        }
    }
    return frame;
}

// Peak resident memory in MB (VmHWM); resetPeak() starts it afresh.
double peakMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double timeOf(const std::function<void()> &work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

QString spread(QVector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return QStringLiteral("%1 / %2 / %3")
        .arg(bench::ms(samples.first()), bench::ms(bench::median(samples)),
             bench::ms(samples.last()));
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv); // fonts, for the stamp
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Source Size and picture stamp costs."));
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("runs"), QStringLiteral("Pictures per type (7)."), QStringLiteral("n")});
    parser.process(app);
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    const int effectiveRuns = parser.isSet(QStringLiteral("runs")) ? runs : 7;

    const QImage frame = photoLikeFrame(3840, 2160);
    QTemporaryDir dir;
    const double baseMb = residentMb();
    out << "| 3840 x 2160 frame, \"Source Size\", neutral settings, " << effectiveRuns
        << " pictures per type | picture on disk, min / median / max (ms) | file (MB) | peak "
           "resident memory above the frame held (MB) |\n|---|--:|--:|--:|\n";
    for (const QString &type : bench::pictureTypes()) {
        DeviceProperties p;
        p.keepSourceSize = true;
        QVector<double> times;
        qint64 bytes = 0;
        resetPeak();
        for (int i = 0; i < effectiveRuns; ++i) {
            const QString path = dir.filePath(QStringLiteral("picture.") + type);
            QString error;
            times << timeOf([&] {
                const QImage picture = processFrame(frame, p);
                if (!writePicture(picture, path, type, 60, &error))
                    std::fprintf(stderr, "pixlo-source-size: %s\n", qPrintable(error));
            });
            bytes = QFile(path).size();
        }
        out << "| " << type << " | " << spread(times) << " | "
            << QString::number(bytes / 1048576.0, 'f', 1) << " | "
            << QString::number(peakMb() - baseMb, 'f', 1) << " |\n";
    }
    out << "\n";

    out << "| picture stamp (bottom right, 4 %), processFrame, neutral settings | off (ms) | on "
           "(ms) | cost (ms) |\n|---|--:|--:|--:|\n";
    const QDateTime when = QDateTime::currentDateTime();
    for (const QSize size : {QSize(1500, 1125), QSize(3840, 2160)}) {
        const QImage source =
            size == frame.size() ? frame : photoLikeFrame(size.width(), size.height());
        DeviceProperties p;
        p.keepSourceSize = true;
        DeviceProperties stamped = p;
        stamped.stamp.on = true;
        QVector<double> off, on;
        for (int i = 0; i < effectiveRuns * 3; ++i) {
            off << timeOf([&] { processFrame(source, p, when); });
            on << timeOf([&] { processFrame(source, stamped, when); });
        }
        const double offMs = bench::median(off), onMs = bench::median(on);
        out << "| " << size.width() << " x " << size.height() << " | " << bench::ms(offMs) << " | "
            << bench::ms(onMs) << " | " << bench::ms(onMs - offMs) << " |\n";
    }
    out.flush();
    return 0;
}
