#include "core/post_snap_launch.h"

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

// GLib closes every other descriptor in the child, so the program holds none
// of Pixlo's sockets or files.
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

std::optional<QStringList> splitPostSnapCommand(const QString &commandLine) {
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

bool launchPostSnapCommand(const QString &commandLine, const QString &pictureFile, QString *error) {
    const std::optional<QStringList> words = splitPostSnapCommand(commandLine);
    if (!words) {
        *error = QStringLiteral("It names no program, or a quote is not closed.");
        return false;
    }
    return startDetached(*words, pictureFile, error);
}

} // namespace pixlo
