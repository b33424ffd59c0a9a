#pragma once

#include <QObject>

class QAction;
#include <QStringList>
#include <optional>

namespace pixlo {

class MessagePresenter;
class PostSnapCommandSettings;
class RunState;

// The command line run after every saved snap. It is split as a shell would
// split its words (quotes and backslashes), but no shell runs it, so nothing
// in it is expanded; the started program finds the picture's full path in
// PIXLO_FILE.
class PostSnapCommand : public QObject {
    Q_OBJECT
public:
    // menuItem is "Set Command Line After Snap"; its check mark shows
    // whether a command is set.
    PostSnapCommand(QAction *menuItem, PostSnapCommandSettings &settings, const RunState &run,
                    MessagePresenter &messages);

    // The click of "Set Command Line After Snap".
    void askForCommandLine();
    QString commandLine() const; // CAS
    // Starts the command for the picture saved at path when one is set;
    // false when starting it failed (the
    // message has then been shown: a box, or during an automatic run the
    // notice that does not wait for an answer).
    bool runAfterSnap(const QString &path);

    // Program and arguments of a command line; nullopt when it cannot be
    // split (an unmatched quote) or names no program.
    static std::optional<QStringList> splitCommandLine(const QString &commandLine);

private:
    QAction *const m_menuItem;
    PostSnapCommandSettings &m_settings;
    const RunState &m_run;
    MessagePresenter &m_messages;
};

} // namespace pixlo
