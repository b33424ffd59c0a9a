/*
 * Turns the arguments of pixlo-cli into either a filled request or an exit status. Two passes run
 * over the list: the first looks for help and version alone, the second sorts what is left into
 * the command, FILE and options, and returns through refuse() at the first mistake. Option values
 * come from takeOptionValue(), which moves the loop's index past a value that stands in its own
 * argument. An override stays unset unless its option was given, which is how later code knows to
 * follow the stored settings.
 */
#include "cli/cli_options.h"

#include "cli/option_value.h"
#include "core/date_time_names.h"
#include "device/program_directory.h"
#include "settings/device_settings_rules.h"
#include "text/printed_text.h"
#include "text/program_version.h"

#include <QDir>
#include <QTextStream>

namespace pixlo::cli {

namespace {

// Kept to a single line because refuse() puts it behind the cause on the same line; the longer run
// and video forms appear in the help alone.
const char kUsage[] = "Usage: pixlo-cli snap [OPTION]... [FILE | -]";
const char kRunUsage[] = "   or: pixlo-cli run [OPTION]...\n"
                         "   or: pixlo-cli video [OPTION]... OUTPUT PICTURE... "
                         "(see pixlo-cli video --help)";

QString typeList() {
    QStringList texts;
    for (const PictureTypeRow &row : pictureTypes())
        texts << QLatin1String(row.text);
    return texts.join(QStringLiteral(", "));
}

// The one spelling of a size: width 640 and height 480 give "640x480". widthOfSize() compares the
// user's text with it, so a change here also changes what --size accepts.
QString sizeText(const SnapSize &size) {
    return QStringLiteral("%1x%2").arg(size.width).arg(size.height);
}

QString sizeList() {
    QStringList texts;
    for (const SnapSize &size : kSnapSizes)
        texts << sizeText(size);
    // This word is no row of kSnapSizes, so it is added by hand here and tested by hand in the
    // --size branch; the two must stay alike.
    texts << QStringLiteral("source");
    return texts.join(QStringLiteral(", "));
}

QString helpText() {
    // Markers are filled by number, not by place: the first arg() call takes %1 to %3, and each
    // later call takes the lowest number left, so the run usage, last in the chain, lands in %6
    // near the top. The date letters such as %Y survive because only a percent sign with a number
    // is a marker.
    return QStringLiteral(
               "%1\n"
               "%6\n"
               "snap: takes one picture with the settings of pixlo.ini in the program\n"
               "directory, with no window and no display, and writes it whole to FILE, to\n"
               "standard output for '-', or, with no FILE, under the file name in force (the\n"
               "next free counter number in the output directory, or the fixed name).\n"
               "pixlo.ini is only read; when it is missing the default settings are used.\n"
               "\n"
               "run: the stored automatic run with no window: a picture every interval\n"
               "(plain or exact timing), between the stored Auto Event start and stop times\n"
               "when they are set, under the file name in force, with the post-snap command\n"
               "and Auto Save as stored; each picture and failure is logged as by pixlo.\n"
               "It runs until SIGTERM or SIGINT, which end it once the save under way is\n"
               "done. pixlo and pixlo-cli run never run in one directory at once.\n"
               "\n"
               "Options (each wins over pixlo.ini):\n"
               "  -d, --directory DIR  the program directory (default $PIXLO_HOME, else\n"
               "                       ~/Pixlo)\n"
               "  --type TYPE          the picture type: %2\n"
               "                       (without it, the one FILE's extension names, if any)\n"
               "  --size WxH           the snap size:\n"
               "                       %3\n"
               "                       (source: the frame as the source gives it)\n"
               "  --quality Q          the JPEG quality, %4 to %5\n"
               "  --source SOURCE      a GStreamer source to snap from, as PIXLO_SOURCE\n"
               "  --name-pattern PATTERN  name the pictures by the date and time, as\n"
               "                       Options / Date and Time Names does (%Y %m %d %H %M\n"
               "                       %S %j %y %F %T %%; for example PX_%Y%m%d-%H%M%S);\n"
               "                       without it the stored naming is used\n"
               "  -h, --help           show this help and exit\n"
               "  -v, --version        show the version and exit\n"
               "\n"
               "Environment:\n"
               "  PIXLO_SOURCE   a GStreamer source to snap from instead of the camera of\n"
               "                 the stored port; for example 'v4l2src device=/dev/video1'\n"
               "  PIXLO_HOME     the program directory when -d is not given\n"
               "\n"
               "Exit status: snap: 0 when the picture is whole on disk (or fully written\n"
               "to standard output), 1 when it could not be taken or written; run: 128 plus\n"
               "the number of the signal that ended it, 1 when it could not start; 2 for a\n"
               "wrong command line.\n")
        .arg(QLatin1String(kUsage), typeList(), sizeList())
        .arg(kLowestJpegQuality)
        .arg(kHighestJpegQuality)
        .arg(QLatin1String(kRunUsage));
}

// A refused command line: one line naming the cause, and the usage.
ParsedCommandLine refuse(QTextStream &err, const QString &cause) {
    err << "pixlo-cli: " << cause << "; " << kUsage << '\n';
    err.flush();
    // The snap member stays unset, and that is what the caller tests; the status counts only then.
    ParsedCommandLine refused;
    refused.exitStatus = 2;
    return refused;
}

std::optional<PictureType> typeNamed(const QString &text) {
    // Upper case first, so that "jpg" is looked up as "JPG".
    return pictureTypeNamed(text.toUpper());
}

// Gives the width alone, since that is all the request stores for a size; two rows of kSnapSizes
// with equal widths could not be told apart later. Case is ignored, so "640X480" matches a 640x480
// row. "source" gives nothing here and is left to the caller.
std::optional<int> widthOfSize(const QString &text) {
    for (const SnapSize &size : kSnapSizes) {
        if (text.compare(sizeText(size), Qt::CaseInsensitive) == 0)
            return size.width;
    }
    return std::nullopt;
}

std::optional<int> quality(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both bounds are allowed values. The ok flag is needed because toInt() returns 0 for text
    // that is no number or does not fit an int.
    if (!ok || value < kLowestJpegQuality || value > kHighestJpegQuality)
        return std::nullopt;
    return value;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments, QTextStream &out,
                                   QTextStream &err) {
    // --help and --version answer whatever else is there, as for pixlo.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // What follows "--" is never an option, so "snap -- --help" names a file called --help.
        // Before it, this pass does not pair options with their values: "-d --help" prints the
        // help too.
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            out << helpText();
            return {{}, finishPrinting(out, err, "pixlo-cli", "help")};
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            out << "pixlo-cli " << programVersion() << '\n';
            return {{}, finishPrinting(out, err, "pixlo-cli", "version")};
        }
    }

    SnapRequest request;
    QString command, directory;
    // haveFile is kept apart from request.file because an empty argument is still a FILE given,
    // and the check after the loop has to tell it from none.
    bool haveFile = false, optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool isOption = !optionsEnded && looksLikeOption(argument);
        if (!isOption) {
            // The first argument that is no option is the command, wherever it stands: in "--type
            // JPG snap a.jpg", JPG is consumed as a value, snap becomes the command and a.jpg the
            // FILE.
            if (command.isEmpty()) {
                command = argument;
                if (command != QLatin1String("snap") && command != QLatin1String("run"))
                    return refuse(err, QStringLiteral("unknown command '%1'").arg(command));
                request.run = command == QLatin1String("run");
            } else if (request.run) {
                return refuse(err, QStringLiteral("run takes no FILE, '%1' is one").arg(argument));
            } else if (!haveFile) {
                request.file = argument;
                haveFile = true;
            } else {
                return refuse(err,
                              QStringLiteral("one FILE only, '%1' is one too many").arg(argument));
            }
            continue;
        }
        // Only the first "--" gets here; a second one counts as an ordinary argument, because
        // optionsEnded is set by then.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }

        // Help and version were answered by the first pass, so each option that reaches this point
        // takes a value. A name added here also needs a branch below: the chain has no final else,
        // and its value would be dropped silently.
        static const QStringList withValue{QStringLiteral("-d"),
                                           QStringLiteral("--directory"),
                                           QStringLiteral("--type"),
                                           QStringLiteral("--size"),
                                           QStringLiteral("--quality"),
                                           QStringLiteral("--source"),
                                           QStringLiteral("--name-pattern")};
        // With "--type JPG" at index 2 and 3, i comes back as 3 and the loop goes on at 4; with
        // "--type=JPG" it stays at 2. An option given twice overwrites its earlier value.
        const OptionValue option = takeOptionValue(arguments, &i, withValue);
        if (!option.refusal.isEmpty())
            return refuse(err, option.refusal);
        const QString &name = option.name, &value = option.value;

        if (name == QLatin1String("-d") || name == QLatin1String("--directory")) {
            // An empty directory stands for "no -d given" in the call after the loop, so
            // "--directory=" is refused rather than taken as the default.
            if (value.isEmpty())
                return refuse(err, QStringLiteral("option '%1' needs a directory").arg(name));
            directory = value;
        } else if (name == QLatin1String("--type")) {
            request.type = typeNamed(value);
            if (!request.type)
                return refuse(
                    err, QStringLiteral("--type '%1' is not one of %2").arg(value, typeList()));
        } else if (name == QLatin1String("--size")) {
            // Both fields are set each time, so a later --size fully replaces an earlier one. A
            // listed size gives its width and false, "source" gives no width and true, and
            // anything else gives no width and false, which is refused.
            request.snapWidth = widthOfSize(value);
            request.keepSourceSize = !request.snapWidth && value.compare(QLatin1String("source"),
                                                                         Qt::CaseInsensitive) == 0;
            if (!request.snapWidth && !*request.keepSourceSize)
                return refuse(
                    err, QStringLiteral("--size '%1' is not one of %2").arg(value, sizeList()));
        } else if (name == QLatin1String("--quality")) {
            request.jpegQuality = quality(value);
            if (!request.jpegQuality)
                return refuse(err, QStringLiteral("--quality '%1' is not a whole number from "
                                                  "%2 to %3")
                                       .arg(value)
                                       .arg(kLowestJpegQuality)
                                       .arg(kHighestJpegQuality));
        } else if (name == QLatin1String("--source")) {
            // Only the test is trimmed; the description is passed on exactly as typed.
            if (value.trimmed().isEmpty())
                return refuse(err, QStringLiteral("--source needs a GStreamer source "
                                                  "description, such as 'videotestsrc'"));
            request.source = value;
        } else if (name == QLatin1String("--name-pattern")) {
            QString reason;
            if (!date_time_names::isValidPattern(value, &reason)) {
                // The reason goes into the middle of a line, as refuse() adds "; " and the usage
                // after it, so its full stop is cut.
                if (reason.endsWith(QLatin1Char('.')))
                    reason.chop(1);
                return refuse(
                    err,
                    QStringLiteral("--name-pattern '%1' cannot be used: %2").arg(value, reason));
            }
            request.namePattern = value;
        }
    }
    if (command.isEmpty())
        return refuse(err, QStringLiteral("no command given"));
    // An empty file in the request means the file name in force. Without this check, snap "$OUT"
    // with OUT unset would save under that name instead of failing.
    if (haveFile && request.file.isEmpty())
        return refuse(err, QStringLiteral("the FILE given is empty"));

    // Resolved only after the loop, because -d may stand anywhere on the line and its last use
    // wins.
    request.programDirectory = pixlo::programDirectory(directory);
    ParsedCommandLine parsed;
    parsed.snap = request;
    return parsed;
}

} // namespace pixlo::cli
