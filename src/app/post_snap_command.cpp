/*
 * Keeps a menu item's check mark in step with the stored command line, asks the user for a new one
 * and launches it for a saved picture. The settings object holds the command line: the prompt
 * writes it there, the change signal updates the mark, and the launch reads it back. The run state
 * only decides how a failed launch is reported.
 */
#include "app/post_snap_command.h"

#include "windows/message_presenter.h"
#include "core/post_snap_command_settings.h"
#include "core/post_snap_launch.h"
#include "core/run_state.h"

#include <QAction>
#include <QFile>

namespace pixlo {

PostSnapCommand::PostSnapCommand(QAction *menuItem, PostSnapCommandSettings &settings,
                                 const RunState &run, MessagePresenter &messages)
    : m_menuItem(menuItem), m_settings(settings), m_run(run), m_messages(messages) {
    const auto showSet = [this] { m_menuItem->setChecked(m_settings.isSet()); };
    connect(&m_settings, &PostSnapCommandSettings::commandLineChanged, this, showSet);
    // The signal tells only of later changes, so a command line that is already set needs this
    // first call.
    showSet();
    connect(m_menuItem, &QAction::triggered, this, [this, showSet] {
        // The check mark follows the command line, not the click.
        showSet();
        askForCommandLine();
    });
}

QString PostSnapCommand::commandLine() const {
    return m_settings.commandLine();
}

void PostSnapCommand::askForCommandLine() {
    const QString prompt =
        QStringLiteral("Enter fully qualilfied command line to execute after each snap.") +
        QStringLiteral("\r\r") +
        QStringLiteral("Pixlo will NOT test to see if this command line is vaild, it will simply "
                       "run it.  The external program must be able to finish it's job before the "
                       "next snap.  Selecting CANCEL will delete command line!");
    const std::optional<QString> answer =
        m_messages.askText(QStringLiteral("Command Line After Snap"), prompt, commandLine());
    // A cancelled prompt gives nullopt, stored here as an empty string, so the old command line
    // does not survive it.
    m_settings.setCommandLine(answer.value_or(QString()));
}

std::optional<QStringList> PostSnapCommand::splitCommandLine(const QString &commandLine) {
    return splitPostSnapCommand(commandLine);
}

bool PostSnapCommand::runAfterSnap(const QString &path) {
    // Having no command counts as success, so false means a launch was tried and failed.
    if (!m_settings.isSet())
        return true;
    QString error;
    if (launchPostSnapCommand(commandLine(), path, &error))
        return true;
    const QString title = QStringLiteral("COMMAND NOT FOUND");
    const QString text = QStringLiteral("Command line to run after each snap not found!");
    if (m_run.isRunActive()) {
        // Unattended: a box per snap would pile up and hold every save step
        // open while the run goes on; one notice, renewed, says it instead.
        m_messages.notify(
            title, text + QStringLiteral("\r\r") + commandLine() + QStringLiteral("\r") + error,
            NoticeIcon::Critical);
    } else {
        m_messages.ask(QMessageBox::Critical, title, text);
    }
    // The user has been told in either branch, so a caller needs no message of its own.
    return false;
}

} // namespace pixlo
