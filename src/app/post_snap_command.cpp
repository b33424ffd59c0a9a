#include "app/post_snap_command.h"

#include "app/main_window.h"
#include "app/message_presenter.h"
#include "device/capture_device.h"

#include <QAction>
#include <QProcess>
#include <QProcessEnvironment>

#include <glib.h>

namespace pixlo {

PostSnapCommand::PostSnapCommand(MainWindow &window) : QObject(&window), m_window(window) {
    connect(window.MNU_CAS, &QAction::triggered, this, [this] {
        // The check mark follows the command line, not the click.
        m_window.MNU_CAS->setChecked(!m_window.CAS.isEmpty());
        askForCommandLine();
    });
}

void PostSnapCommand::askForCommandLine() {
    const QString prompt =
        QStringLiteral("Enter fully qualilfied command line to execute after each snap.") +
        QStringLiteral("\r\r") +
        QStringLiteral("Pixlo will NOT test to see if this command line is vaild, it will simply "
                       "run it.  The external program must be able to finish it's job before the "
                       "next snap.  Selecting CANCEL will delete command line!");
    const std::optional<QString> answer = m_window.messages().askText(
        QStringLiteral("Command Line After Snap"), prompt, m_window.CAS);
    setCommandLine(answer.value_or(QString()));
}

void PostSnapCommand::setCommandLine(const QString &commandLine) {
    m_window.CAS = commandLine;
    m_window.MNU_CAS->setChecked(!commandLine.isEmpty());
}

std::optional<QStringList> PostSnapCommand::splitCommandLine(const QString &commandLine) {
    gint argc = 0;
    gchar **argv = nullptr;
    if (!g_shell_parse_argv(commandLine.toUtf8().constData(), &argc, &argv, nullptr))
        return std::nullopt;
    QStringList words;
    for (gint i = 0; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    g_strfreev(argv);
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    return words;
}

bool PostSnapCommand::runAfterSnap() {
    if (!m_window.MNU_CAS->isChecked())
        return true;
    bool started = false;
    if (const std::optional<QStringList> words = splitCommandLine(m_window.CAS)) {
        QProcess process;
        process.setProgram(words->first());
        process.setArguments(words->mid(1));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXLO_FILE"),
                           m_window.device().properties().saveFileName);
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        started = process.startDetached();
    }
    if (!started)
        m_window.messages().ask(QMessageBox::Critical, QStringLiteral("COMMAND NOT FOUND"),
                                QStringLiteral("Command line to run after each snap not found!"));
    return started;
}

} // namespace pixlo
