#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pixlo {

// The command line run after every saved snap is split as a shell would
// split its words (quotes and backslashes), but no shell runs it, so nothing
// in it is expanded; the started program finds the picture's full path in
// PIXLO_FILE.

// Program and arguments of a command line; nullopt when it cannot be split
// (an unmatched quote) or names no program.
std::optional<QStringList> splitPostSnapCommand(const QString &commandLine);

// Starts the command for the picture without waiting for it, in a session
// of its own, with standard input from /dev/null and no descriptor of this
// program's but standard output and error. False with the reason when it
// could not be split or started.
bool launchPostSnapCommand(const QString &commandLine, const QString &pictureFile, QString *error);

} // namespace pixlo
