/*
 * Decides from the command line whether the program starts, and controls what is said if no
 * display opens. The process-level handleCommandLine decodes the arguments and leaves the parsing
 * to the stream version, whose result is either an exit status or nullopt for going on.
 * DisplayGuard then swaps Qt's message handler for holdPlatformMessages, which collects platform
 * messages until displayOpened restores the old handler and replays them. The collected messages
 * and the old handler sit at file scope because a Qt message handler is a plain function without
 * an object, so only one guard may be alive at a time.
 */
#include "app/command_line.h"

#include "text/log_line.h"
#include "text/printed_text.h"

#include <QIODevice>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace pixlo {

namespace {

// Ends without a newline because the refusals put it after their reason on the same line.
const char kUsage[] = "Usage: pixlo [--help] [--version] [--directory DIR]";

// Options that Qt's application object reads itself, with and without a value.
const QStringList &qtOptionsWithValue() {
    // Spelled with one dash, since the parser cuts a leading "--" down to "-" before it looks
    // here. The argument after one of these is skipped unread.
    static const QStringList options{QStringLiteral("-platform"),
                                     QStringLiteral("-platformpluginpath"),
                                     QStringLiteral("-platformtheme"),
                                     QStringLiteral("-plugin"),
                                     QStringLiteral("-style"),
                                     QStringLiteral("-stylesheet"),
                                     QStringLiteral("-display"),
                                     QStringLiteral("-geometry"),
                                     QStringLiteral("-qwindowgeometry"),
                                     QStringLiteral("-qwindowtitle"),
                                     QStringLiteral("-qwindowicon"),
                                     QStringLiteral("-icon"),
                                     QStringLiteral("-session"),
                                     QStringLiteral("-name"),
                                     QStringLiteral("-title")};
    return options;
}

// These stand alone: the argument after one is parsed as usual.
const QStringList &qtFlags() {
    static const QStringList flags{QStringLiteral("-reverse"),     QStringLiteral("-nograb"),
                                   QStringLiteral("-dograb"),      QStringLiteral("-sync"),
                                   QStringLiteral("-widgetcount"), QStringLiteral("-testability")};
    return flags;
}

QString helpText() {
    return QStringLiteral(
               "%1\n"
               "Grabs still frames from a video source and saves each one as a picture file,\n"
               "on demand (SNAP NOW) or every few seconds between START and STOP.\n"
               "\n"
               "Options:\n"
               "  -d, --directory DIR  use DIR as the program directory\n"
               "  -h, --help           show this help and exit\n"
               "  -v, --version        show the version and exit\n"
               "\n"
               "Environment:\n"
               "  PIXLO_SOURCE   a GStreamer source to snap from instead of the camera of\n"
               "                 the chosen port, read once at start-up; for example\n"
               "                 'v4l2src device=/dev/video1' or\n"
               "                 'filesrc location=tape.mp4 ! decodebin'\n"
               "  PIXLO_HOME     the program directory when no --directory is given\n"
               "                 (default ~/Pixlo)\n"
               "\n"
               "Program directory:\n"
               "  --directory DIR, else $PIXLO_HOME, else ~/Pixlo; made when missing. It\n"
               "  holds pixlo.ini (the settings), pixlo-options.ini (further options),\n"
               "  pixlo.txt (the guide), pixlo.log (when Options / Write Log File is on)\n"
               "  and, while Pixlo runs, pixlo.lock;\n"
               "  the pictures go there until File / Set FileName names another directory.\n")
        .arg(QLatin1String(kUsage));
}

// Held back while the application object is built.
QStringList heldMessages;
// Set by the DisplayGuard constructor. A second guard built while the first is active would store
// holdPlatformMessages here, and the forwarding below would then call itself without end.
QtMessageHandler previousHandler = nullptr;

// Sorts messages three ways: a fatal one ends the process, one from a qt.qpa category is held, and
// the rest go straight to the earlier handler.
void holdPlatformMessages(QtMsgType type, const QMessageLogContext &context,
                          const QString &message) {
    // Qt aborts once a handler returns from a fatal message, so the process has to end in here.
    // _Exit also skips static destructors and atexit handlers, and the held messages are dropped
    // in favour of the single line.
    if (type == QtFatalMsg) {
        writeStandardErrorLine(LogPriority::Error, DisplayGuard::noDisplayMessage());
        std::_Exit(1); // nothing is open yet that would need closing
    }
    // The prefix also covers subcategories such as qt.qpa.plugin.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.qpa"))) {
        heldMessages << message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
    else
        writeStandardErrorLine(priorityOf(type), message);
}

} // namespace

// Arguments are taken from left to right and the first deciding one wins: "--help --bogus" prints
// the help, while "--bogus --help" is refused with 2. A directory read before a refusal has
// already been stored in *directory.
std::optional<int> handleCommandLine(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err, QString *directory) {
    bool optionsEnded = false;
    for (int i = 1; i < arguments.size(); ++i) {
        // A copy, because a dash may be cut off it below; the later refusals quote arguments[i] to
        // show what was typed.
        QString argument = arguments[i];
        // "--" ends the options; Pixlo takes no arguments after them.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // After "--" even "--help" or a second "--" is refused.
        if (optionsEnded) {
            err << "pixlo: unknown argument '" << argument << "'; " << kUsage << '\n';
            err.flush();
            return 2;
        }
        if (argument == QLatin1String("-d") || argument == QLatin1String("--directory")) {
            // The next argument is taken as the directory whatever it looks like, so "-d --help"
            // names a directory called "--help".
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                err << "pixlo: option '" << argument << "' needs a directory; " << kUsage << '\n';
                err.flush();
                return 2;
            }
            // The value is stepped over even when the caller wants no directory; otherwise the
            // next round would refuse it as an unknown argument.
            if (directory)
                *directory = arguments[++i];
            else
                ++i;
            continue;
        }
        if (argument.startsWith(QLatin1String("--directory="))) {
            // Cuts only the 12 characters of "--directory=", so "--directory=a=b" gives "a=b".
            const QString value = argument.mid(int(qstrlen("--directory=")));
            if (value.isEmpty()) {
                err << "pixlo: option '" << argument << "' needs a directory; " << kUsage << '\n';
                err.flush();
                return 2;
            }
            if (directory)
                *directory = value;
            continue;
        }
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            out << helpText();
            return finishPrinting(out, err, "pixlo", "help");
        }
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            out << "pixlo " << programVersion() << '\n';
            return finishPrinting(out, err, "pixlo", "version");
        }
        // Qt takes its own options with one dash or two.
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (qtFlags().contains(argument))
            continue;
        // For "--platform offscreen" the argument is "-platform" by now, and i moves on to
        // "offscreen", which the loop then passes over.
        if (qtOptionsWithValue().contains(argument)) {
            if (i + 1 < arguments.size()) {
                ++i;
                continue;
            }
            err << "pixlo: option '" << arguments[i] << "' needs a value; " << kUsage << '\n';
            err.flush();
            return 2;
        }
        // One dash is enough to tell an option here, as a double one has been shortened.
        err << "pixlo: unknown " << (argument.startsWith(QLatin1Char('-')) ? "option" : "argument")
            << " '" << arguments[i] << "'; " << kUsage << '\n';
        err.flush();
        return 2;
    }
    return std::nullopt;
}

std::optional<int> handleCommandLine(int argc, char *argv[], QString *directory) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The refusals go to standard error line by line, each with its
    // priority when that is the journal.
    QString refusal;
    // Help and version text goes straight to standard output, while refusals are gathered in a
    // string so that each line can be given its priority.
    QTextStream out(stdout), err(&refusal);
    const std::optional<int> status = handleCommandLine(arguments, out, err, directory);
    err.flush();
    // Skipping empty parts drops the piece after the final newline, and writes nothing when there
    // was no refusal.
    for (const QString &line : refusal.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        writeStandardErrorLine(LogPriority::Error, line);
    return status;
}

DisplayGuard::DisplayGuard() {
    heldMessages.clear();
    previousHandler = qInstallMessageHandler(holdPlatformMessages);
}

DisplayGuard::~DisplayGuard() {
    displayOpened();
}

// Works once only, so the destructor may call it again after an explicit call without replacing a
// handler installed since.
void DisplayGuard::displayOpened() {
    if (!m_active)
        return;
    m_active = false;
    qInstallMessageHandler(previousHandler);
    // Replayed as ordinary warnings, without their first type and category. The "%s" keeps percent
    // signs in a message from being read as formats.
    for (const QString &message : qAsConst(heldMessages))
        qWarning("%s", qPrintable(message));
    heldMessages.clear();
}

QString DisplayGuard::noDisplayMessage() {
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    QString where;
    // One variable is enough for the second form: with only DISPLAY=:0 it reads "DISPLAY=:0,
    // WAYLAND_DISPLAY=".
    if (display.isEmpty() && wayland.isEmpty())
        where = QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set");
    else
        where = QStringLiteral("DISPLAY=%1, WAYLAND_DISPLAY=%2")
                    .arg(QString::fromLocal8Bit(display), QString::fromLocal8Bit(wayland));
    return QStringLiteral("pixlo: cannot open a display (%1); Pixlo needs a graphical desktop")
        .arg(where);
}

} // namespace pixlo
