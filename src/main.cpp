#include "app/command_line.h"
#include "app/main_window.h"
#include "windows/message_presenter.h"
#include "app/pixlo_app.h"
#include "core/single_instance.h"
#include "core/termination_signals.h"
#include "device/memory_reuse.h"
#include "device/program_directory.h"
#include "device/snappy.h"
#include "text/clock.h"
#include "text/log_line.h"
#include "windows/artwork.h"
#include "windows/deferred_icon_style.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <memory>

namespace {

// A message box's text, its lines kept; for the journal each line has its priority.
void printOnStderr(const QString &text, pixlo::LogPriority priority = pixlo::LogPriority::Error) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString prefix = QStringLiteral("pixlo: ");
    for (const QString &line : lines.split(QLatin1Char('\n'))) {
        pixlo::writeStandardErrorLine(priority, prefix + line);
        prefix.clear();
    }
}

// Said on stderr, and in a box where someone can see one: without a screen
// (the offscreen platform) a box would wait for ever.
void tellUser(const QString &text) {
    printOnStderr(text);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        pixlo::DialogMessagePresenter(nullptr).ask(QMessageBox::Warning, QStringLiteral("Pixlo"),
                                                   text, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace

int main(int argc, char *argv[]) {
    pixlo::keepFreedMemoryForReuse();
    QString givenDirectory;
    if (const std::optional<int> status = pixlo::handleCommandLine(argc, argv, &givenDirectory))
        return *status;
    // Qt's own messages as log lines, with their priority for the journal.
    pixlo::installQtMessageLog();
    // The program directory, made when missing, becomes the current one: the
    // main window, the log and the command run after each picture take it so.
    const QString directory = pixlo::programDirectory(givenDirectory);
    QString directoryError;
    if (!pixlo::prepareProgramDirectory(directory, &directoryError) ||
        !QDir::setCurrent(directory)) {
        printOnStderr(QStringLiteral("cannot use %1 as the program directory: %2")
                          .arg(directory, directoryError.isEmpty()
                                              ? QStringLiteral("cannot enter it")
                                              : directoryError));
        return 1;
    }
    // The program draws no GL. Under X, Qt would still load the GL stack
    // (Mesa's software renderer and LLVM: some 40 MB resident and a slower
    // first window); a user's own choice of integration stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    pixlo::DisplayGuard displayGuard;
    QApplication app(argc, argv);
    displayGuard.displayOpened();
    // On top of the style in force, so a user's -style or QT_STYLE_OVERRIDE
    // still counts (a style's object name is its key).
    QApplication::setStyle(new pixlo::DeferredIconStyle(QApplication::style()->objectName()));
    QApplication::setApplicationName(QStringLiteral("Pixlo"));

    // The pictures that show the run state are part of the program: one that
    // cannot be drawn would show that state as nothing.
    const QStringList unreadable = pixlo::unreadableArtwork();
    if (!unreadable.isEmpty()) {
        tellUser(QStringLiteral("cannot draw the program's pictures (%1): this build is incomplete")
                     .arg(unreadable.join(QStringLiteral(", "))));
        return 1;
    }

    pixlo::SingleInstance instance(QDir::currentPath());
    switch (instance.claim()) {
    case pixlo::SingleInstance::Claim::Held:
        break;
    case pixlo::SingleInstance::Claim::AlreadyRunning:
        tellUser(instance.message());
        return 1;
    case pixlo::SingleInstance::Claim::Unguarded:
        printOnStderr(instance.message(), pixlo::LogPriority::Warning);
        break;
    }

    // From here on, a kill or Ctrl+C ends the program as Exit does, so that
    // the lock and any half-written picture go with it.
    pixlo::TerminationSignals termination;
    pixlo::endOnTerminationSignals(termination);

    auto clock = std::make_unique<pixlo::SystemClock>();
    // PIXLO_SOURCE, the user's override of the video source, is read here once.
    auto device =
        std::make_unique<pixlo::Snappy>(pixlo::SourceResolver::fromEnvironment(), clock.get());
    pixlo::PixloApp pixlo(std::move(clock), std::move(device), QDir::currentPath());
    pixlo.startUp();
    pixlo.window().show();
    return QApplication::exec();
}
