#include "app/post_snap_command.h"

#include "app/message_presenter.h"
#include "core/post_snap_command_settings.h"
#include "core/run_state.h"
#include "device/capture_device.h"

#include <QAction>
#include <QFile>

#include <glib.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace pixlo {

namespace {

// In the child, before the program runs: its own session, so that it lives
// on apart from Pixlo as a detached program does.
void detachFromSession(gpointer) {
    setsid();
}

// Starts the program without waiting for it, with the picture's path in
// PIXLO_FILE. It gets standard input from /dev/null, shares standard output
// and error, and no other descriptor: GLib closes the rest in the child, so
// the program holds none of Pixlo's sockets or files.
bool startDetached(const QStringList &words, const QString &pictureFile, QString *error) {
    std::vector<QByteArray> encoded;
    for (const QString &word : words)
        encoded.push_back(QFile::encodeName(word));
    std::vector<gchar *> argv;
    for (QByteArray &word : encoded)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::unique_ptr<gchar *, decltype(&g_strfreev)> environment(
        g_environ_setenv(g_get_environ(), "PIXLO_FILE", QFile::encodeName(pictureFile).constData(),
                         TRUE),
        &g_strfreev);
    GError *spawnError = nullptr;
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL);
    if (g_spawn_async(nullptr, argv.data(), environment.get(), flags, detachFromSession, nullptr,
                      nullptr, &spawnError))
        return true;
    *error = QString::fromUtf8(spawnError->message);
    g_error_free(spawnError);
    return false;
}

} // namespace

PostSnapCommand::PostSnapCommand(QAction *menuItem, PostSnapCommandSettings &settings,
                                 const RunState &run, const CaptureDevice &device,
                                 MessagePresenter &messages)
    : m_menuItem(menuItem), m_settings(settings), m_run(run), m_device(device),
      m_messages(messages) {
    const auto showSet = [this] { m_menuItem->setChecked(m_settings.isSet()); };
    connect(&m_settings, &PostSnapCommandSettings::commandLineChanged, this, showSet);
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
    m_settings.setCommandLine(answer.value_or(QString()));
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
    if (!m_settings.isSet())
        return true;
    QString error = tr("It names no program, or a quote is not closed.");
    if (const std::optional<QStringList> words = splitCommandLine(commandLine())) {
        if (startDetached(*words, m_device.properties().saveFileName, &error))
            return true;
    }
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
    return false;
}

} // namespace pixlo
