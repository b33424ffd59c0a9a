// pixlo-cli: Pixlo's pictures with no window and no display.

#include "cli/cli_options.h"
#include "cli/run_command.h"
#include "cli/snap_command.h"
#include "cli/video_command.h"
#include "core/single_instance.h"
#include "core/termination_signals.h"
#include "device/memory_reuse.h"
#include "device/snappy.h"
#include "device/source_resolver.h"
#include "text/clock.h"
#include "text/log_line.h"
#include "text/one_line.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <csignal>
#include <vector>

namespace {

using pixlo::LogPriority;

// One line on standard error, with the journal's priority when that is the
// journal, as pixlo writes its own.
void say(const QString &text, LogPriority priority = LogPriority::Error) {
    pixlo::writeStandardErrorLine(priority, QStringLiteral("pixlo-cli: ") + text);
}

void notify(const QString &text) {
    say(text, LogPriority::Warning);
}

// Qt's own warnings, one line each like every other message. Its notice that
// XDG_RUNTIME_DIR is not set (under a system service, say) is dropped: nothing
// here uses the runtime directory.
void sayQtMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtDebugMsg || type == QtInfoMsg ||
        message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    say(message.simplified(), pixlo::priorityOf(type));
}

// The stored automatic run, until a signal ends it as Exit ends pixlo.
int runAutomatically(const pixlo::cli::SnapRequest &request) {
    if (!QDir().mkpath(request.programDirectory)) {
        say(QStringLiteral("the program directory %1 cannot be made")
                .arg(request.programDirectory));
        return 1;
    }
    pixlo::SingleInstance instance(request.programDirectory);
    if (instance.claim() == pixlo::SingleInstance::Claim::AlreadyRunning) {
        say(pixlo::oneLine(instance.message()));
        return 1;
    }
    pixlo::TerminationSignals caught;
    pixlo::SystemClock clock;
    const pixlo::SourceResolver resolver = request.source
                                               ? pixlo::SourceResolver(*request.source)
                                               : pixlo::SourceResolver::fromEnvironment();
    pixlo::Snappy device(resolver, &clock);
    pixlo::cli::RunCommand run(device, clock, request);
    QObject::connect(&run, &pixlo::cli::RunCommand::notice, &run, notify);
    QObject::connect(&run, &pixlo::cli::RunCommand::finished, &run,
                     [](int status) { QCoreApplication::exit(status); });
    QObject::connect(&caught, &pixlo::TerminationSignals::received, &run, [&run](int number) {
        run.end(pixlo::TerminationSignals::exitStatusFor(number));
    });
    QString error;
    if (!run.prepare(&error)) {
        say(error);
        return 1;
    }
    run.start();
    return QGuiApplication::exec();
}

} // namespace

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() > 1 && arguments[1] == QLatin1String("video")) {
        qInstallMessageHandler(sayQtMessage);
        QCoreApplication app(argc, argv);
        return pixlo::cli::runVideoCommand(arguments.mid(2));
    }
    // The refusals go to standard error line by line, each with its
    // priority when that is the journal.
    QString refusal;
    QTextStream out(stdout), err(&refusal);
    const pixlo::cli::ParsedCommandLine parsed = pixlo::cli::parseCommandLine(arguments, out, err);
    err.flush();
    for (const QString &line : refusal.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        pixlo::writeStandardErrorLine(LogPriority::Error, line);
    if (!parsed.snap)
        return parsed.exitStatus;

    // The built-in source draws the time of day on its pictures, and fonts
    // need a QGuiApplication; the offscreen platform gives one without a
    // display, whatever DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM say.
    qInstallMessageHandler(sayQtMessage);
    std::vector<char *> qtArguments{argv[0], const_cast<char *>("-platform"),
                                    const_cast<char *>("offscreen"), nullptr};
    int qtArgumentCount = static_cast<int>(qtArguments.size()) - 1;
    QGuiApplication app(qtArgumentCount, qtArguments.data());
    QGuiApplication::setApplicationName(QStringLiteral("Pixlo"));
    // A closed pipe on standard output is an error to report, not a death.
    std::signal(SIGPIPE, SIG_IGN);

    if (parsed.snap->run)
        return runAutomatically(*parsed.snap);

    // Under the file name in force the picture takes the next counter
    // number, which a Pixlo running in the same directory may be taking at
    // the same moment: as two Pixlos, the two never run there at once.
    pixlo::SingleInstance instance(parsed.snap->programDirectory);
    if (parsed.snap->file.isEmpty()) {
        QDir().mkpath(parsed.snap->programDirectory);
        if (instance.claim() == pixlo::SingleInstance::Claim::AlreadyRunning) {
            say(pixlo::oneLine(instance.message()));
            return 1;
        }
    }

    pixlo::cli::SnapPlan plan;
    QString error;
    const bool planned = pixlo::cli::planSnap(*parsed.snap, &plan, &error);
    for (const QString &notice : qAsConst(plan.notices))
        notify(notice);
    if (!planned) {
        say(error);
        return 1;
    }

    pixlo::SystemClock clock;
    const pixlo::SourceResolver resolver = parsed.snap->source
                                               ? pixlo::SourceResolver(*parsed.snap->source)
                                               : pixlo::SourceResolver::fromEnvironment();
    pixlo::Snappy device(resolver, &clock);
    pixlo::cli::SnapCommand snap(device, plan);
    QObject::connect(&snap, &pixlo::cli::SnapCommand::notice, &app, notify);
    int status = 1;
    QObject::connect(&snap, &pixlo::cli::SnapCommand::finished, &app,
                     [&status](bool ok, const QString &why) {
                         if (!ok)
                             say(why);
                         status = ok ? 0 : 1;
                         QCoreApplication::exit(status);
                     });
    snap.start();
    QGuiApplication::exec();
    return status;
}
