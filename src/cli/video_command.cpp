/*
 * Reads the arguments of the video command and makes the video they ask for. parseVideoCommand()
 * turns them into a job, or into an exit status when help was printed or the line was refused.
 * runVideoCommand() passes refusals to standard error, lists the pictures when a pattern was
 * given, checks that the format can be made and starts the maker. It then waits in an event loop
 * for progress, termination signals and the final outcome, and turns that outcome into the exit
 * status.
 */
#include "cli/video_command.h"

#include "cli/option_value.h"
#include "core/termination_signals.h"
#include "device/video_maker.h"
#include "device/video_pictures.h"
#include "text/log_line.h"
#include "text/printed_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace pixlo::cli {

namespace {

const char kVideoUsage[] = "Usage: pixlo-cli video [OPTION]... OUTPUT PICTURE...\n"
                           "   or: pixlo-cli video [OPTION]... --from DIR --pattern GLOB OUTPUT";

// Help and refusals both take the format names from here, so a new format has to be added to this
// list to be named in either.
QString formatList() {
    QStringList names;
    for (VideoFormat format : {VideoFormat::WebmVp9, VideoFormat::WebmVp8, VideoFormat::Mp4H264})
        names << videoFormatName(format);
    return names.join(QStringLiteral(", "));
}

QString videoHelpText() {
    return QStringLiteral(
               "%1\n"
               "Makes a video of pictures, one picture a frame, in the order given (with\n"
               "--from, in the order of their names). Every picture is scaled into the\n"
               "frame of the first one, its aspect kept, with black bars; a picture that\n"
               "cannot be read is left out and named on standard error. The video is\n"
               "written under OUTPUT only when it is whole.\n"
               "\n"
               "Options:\n"
               "  --fps N          frames per second, %2 to %3 (default %4)\n"
               "  --format F       %5 (default webm-vp9; mp4 needs an H.264\n"
               "                   encoder: x264enc or openh264enc)\n"
               "  --size WxH       the frame size (default: the first picture's)\n"
               "  --from DIR       take the pictures from DIR ...\n"
               "  --pattern GLOB   ... whose names match GLOB, such as 'PX_*.JPG'\n"
               "  -h, --help       show this help and exit\n"
               "\n"
               "Exit status: 0 when the video is made, 1 when it could not be, 2 for a\n"
               "wrong command line, 128 plus the signal's number after SIGINT or SIGTERM.\n")
        .arg(QLatin1String(kVideoUsage))
        .arg(kLowestVideoFps)
        .arg(kHighestVideoFps)
        .arg(kDefaultVideoFps)
        .arg(formatList());
}

// Leaves job empty, which is how runVideoCommand() tells that there is nothing to make, and sets
// 2, the status for a wrong command line.
ParsedVideoCommand refuse(QTextStream &err, const QString &cause) {
    err << "pixlo-cli: " << cause << "; see pixlo-cli video --help\n";
    err.flush();
    ParsedVideoCommand refused;
    refused.exitStatus = 2;
    return refused;
}

std::optional<QSize> sizeNamed(const QString &text) {
    // Lower case lets 640X480 pass like 640x480. Other shapes fail here or at toInt(): 640x480x2
    // gives three parts, and x480 gives an empty width.
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool wideOk = false, highOk = false;
    const int width = parts[0].toInt(&wideOk), height = parts[1].toInt(&highOk);
    // The limits are inclusive and bound to their side: 7680x4320 passes, but 4320x7680 is refused
    // because its height is above 4320.
    if (!wideOk || !highOk || width < 16 || height < 16 || width > 7680 || height > 4320)
        return std::nullopt;
    return QSize(width, height);
}

} // namespace

ParsedVideoCommand parseVideoCommand(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err) {
    VideoJob job;
    QString from, pattern;
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !looksLikeOption(argument)) {
            positional << argument;
            continue;
        }
        // From here on a name that begins with a dash, such as -1.jpg, is taken as the output or a
        // picture. The marker itself is dropped.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            out << videoHelpText();
            ParsedVideoCommand answered;
            answered.exitStatus = finishPrinting(out, err, "pixlo-cli", "help");
            return answered;
        }
        static const QStringList withValue{QStringLiteral("--fps"), QStringLiteral("--format"),
                                           QStringLiteral("--size"), QStringLiteral("--from"),
                                           QStringLiteral("--pattern")};
        // i goes in by address so that the loop can be moved past a value given as an argument of
        // its own.
        const OptionValue option = takeOptionValue(arguments, &i, withValue);
        if (!option.refusal.isEmpty())
            return refuse(err, option.refusal);
        const QString &name = option.name, &value = option.value;
        if (name == QLatin1String("--fps")) {
            bool ok = false;
            job.fps = value.toInt(&ok);
            if (!ok || job.fps < kLowestVideoFps || job.fps > kHighestVideoFps)
                return refuse(err, QStringLiteral("--fps '%1' is not a whole number from %2 to %3")
                                       .arg(value)
                                       .arg(kLowestVideoFps)
                                       .arg(kHighestVideoFps));
        } else if (name == QLatin1String("--format")) {
            const std::optional<VideoFormat> format = videoFormatNamed(value);
            if (!format)
                return refuse(
                    err, QStringLiteral("--format '%1' is not one of %2").arg(value, formatList()));
            job.format = *format;
        } else if (name == QLatin1String("--size")) {
            const std::optional<QSize> size = sizeNamed(value);
            if (!size)
                return refuse(err, QStringLiteral("--size '%1' is not WIDTHxHEIGHT from 16x16 "
                                                  "to 7680x4320")
                                       .arg(value));
            job.size = *size;
        } else if (name == QLatin1String("--from")) {
            // An empty string stands for "not given" in the checks after the loop, so an empty
            // value has to be refused here or it would pass as an absent option.
            if (value.isEmpty())
                return refuse(err, QStringLiteral("--from needs a directory"));
            from = value;
        } else if (name == QLatin1String("--pattern")) {
            if (value.isEmpty())
                return refuse(err, QStringLiteral("--pattern needs a glob, such as 'PX_*.JPG'"));
            pattern = value;
        }
    }
    if (positional.isEmpty())
        return refuse(err, QStringLiteral("no OUTPUT given"));
    // True when exactly one of the two was given; both or neither go on.
    if (from.isEmpty() != pattern.isEmpty())
        return refuse(err, QStringLiteral("--from and --pattern go together"));
    // The first positional is OUTPUT, and taking it out leaves only pictures: out.webm a.jpg b.jpg
    // gives that output and two pictures.
    job.output = QDir::current().absoluteFilePath(positional.takeFirst());
    if (!from.isEmpty()) {
        if (!positional.isEmpty())
            return refuse(err, QStringLiteral("pictures are named either one by one or by "
                                              "--from and --pattern, not both"));
        job.directory = QDir::current().absoluteFilePath(from);
    } else {
        if (positional.isEmpty())
            return refuse(err, QStringLiteral("no PICTURE given"));
        job.directory = QDir::currentPath();
        job.pictures = positional;
    }
    ParsedVideoCommand parsed;
    parsed.job = job;
    parsed.pattern = pattern;
    return parsed;
}

int runVideoCommand(const QStringList &arguments) {
    // Refusals go to standard error line by line, each with its priority
    // when that is the journal, as the other commands' do.
    QString refusal;
    QTextStream out(stdout), err(&refusal);
    ParsedVideoCommand parsed = parseVideoCommand(arguments, out, err);
    err.flush();
    for (const QString &line : refusal.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        writeStandardErrorLine(LogPriority::Error, line);
    // No job means the command was answered or refused, and exitStatus is final.
    if (!parsed.job)
        return parsed.exitStatus;
    VideoJob job = *parsed.job;
    // With the journal's priority when standard error is the journal.
    const auto say = [](const QString &text, LogPriority priority = LogPriority::Error) {
        writeStandardErrorLine(priority, QStringLiteral("pixlo-cli: ") + text);
    };
    if (!parsed.pattern.isEmpty()) {
        const QString &pattern = parsed.pattern;
        QString reason;
        if (!listVideoPictures(job.directory, pattern, &job.pictures, &reason)) {
            say(reason);
            return 1;
        }
        // The command line was well formed, so a pattern without a match gives 1 and not the 2 of
        // a refusal.
        if (job.pictures.isEmpty()) {
            say(QStringLiteral("no picture in %1 matches '%2'").arg(job.directory, pattern));
            return 1;
        }
    }
    if (!availableVideoFormats().contains(job.format)) {
        say(QStringLiteral("%1 cannot be made here: this machine's GStreamer has no encoder for "
                           "it%2")
                .arg(videoFormatLabel(job.format), job.format == VideoFormat::Mp4H264
                                                       ? QStringLiteral(" (x264enc or openh264enc)")
                                                       : QString()));
        return 1;
    }

    // The video is made on a thread of its own while the event loop here
    // hears the termination signals, which cancel it: nothing is left under
    // OUTPUT, and the status is the signal's.
    TerminationSignals caught;
    VideoMaker maker;
    int signalReceived = 0;
    // The first signal fixes the exit status: SIGINT followed by SIGTERM still gives 128 + 2 =
    // 130. Each signal asks for the cancel again.
    QObject::connect(&caught, &TerminationSignals::received, &maker, [&](int number) {
        if (signalReceived == 0)
            signalReceived = number;
        maker.cancel();
    });
    const bool showProgress = ::isatty(STDERR_FILENO);
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&maker, &VideoMaker::progress, &maker, [&](int done, int total) {
        if (!showProgress)
            return;
        // The carriage return puts each report over the previous one, and the padding to 28
        // characters wipes out the rest of a longer time text. The bytes from toLocal8Bit() live
        // until the call ends.
        std::fprintf(stderr, "\rpixlo-cli: %d of %d pictures  %-28s", done, total,
                     videoTimeLeftText(elapsed.elapsed(), done, total).toLocal8Bit().constData());
        // Ends the progress line at the last picture, so that later messages start on a line of
        // their own.
        if (done == total)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    });
    VideoOutcome outcome;
    QEventLoop loop;
    // With loop as the context the function runs in this thread, even if the maker emits from
    // another, so outcome needs no lock.
    QObject::connect(&maker, &VideoMaker::finished, &loop, [&](const VideoOutcome &ended) {
        outcome = ended;
        loop.quit();
    });
    maker.start(job);
    // The loop must already be running when it is told to quit, since a quit() before exec() has
    // no effect.
    loop.exec();
    for (const QString &skipped : outcome.skipped)
        say(QStringLiteral("left out %1").arg(skipped), LogPriority::Warning);
    // The maker's outcome decides, not signalReceived: a signal that comes too late to stop a
    // finished video still gives 0.
    switch (outcome.status) {
    case VideoOutcome::Status::Made:
        return 0;
    case VideoOutcome::Status::Cancelled:
        // A cancelled run can stop in the middle of the progress line, which is ended here.
        if (showProgress)
            std::fputc('\n', stderr);
        return TerminationSignals::exitStatusFor(signalReceived);
    case VideoOutcome::Status::Failed:
        say(outcome.error);
        return 1;
    }
    // A status the switch does not name counts as a failure.
    return 1;
}

} // namespace pixlo::cli
