#pragma once

#include <QString>

namespace pixlo {

// The three classes a failed delete or rename falls into.
enum class FileError { None, NotFound, Access, Other };

FileError deleteFile(const QString &path);
FileError renameFile(const QString &from, const QString &to);

// Moves the temporary file onto the fixed name: delete the old picture, then
// rename the new one into place, retrying once where a second try may help.
// Replaced: the new picture is in place. NothingToMove: the temporary file
// was missing. Pending: the picture waits in the temporary file for a retry.
enum class ReplaceOutcome { Replaced, NothingToMove, Pending };
ReplaceOutcome replaceFixedName(const QString &temporaryName, const QString &finalName);

// One later attempt: true when the picture is in place (the old one deleted,
// or already gone, and the new one renamed).
bool retryFixedNameReplace(const QString &temporaryName, const QString &finalName);

} // namespace pixlo
