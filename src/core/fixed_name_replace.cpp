#include "core/fixed_name_replace.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace pixlo {

namespace {

FileError classify(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
        return FileError::Access;
    default:
        return FileError::Other;
    }
}

} // namespace

FileError deleteFile(const QString &path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return FileError::None;
    return classify(errno);
}

FileError renameFile(const QString &from, const QString &to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return FileError::None;
    return classify(errno);
}

ReplaceOutcome replaceFixedName(const QString &temporaryName, const QString &finalName) {
    enum class Action { Delete, Rename };
    int notFound = 0;
    int accessErrors = 0;
    Action action = Action::Delete;
    // Each pass either finishes or moves on; the error counts bound the
    // retries, so the loop always ends.
    for (;;) {
        const FileError error =
            action == Action::Delete ? deleteFile(finalName) : renameFile(temporaryName, finalName);
        switch (error) {
        case FileError::None:
            if (action == Action::Rename)
                return ReplaceOutcome::Replaced;
            action = Action::Rename;
            break;
        case FileError::NotFound:
            if (++notFound > 1)
                return ReplaceOutcome::NothingToMove;
            // The first not-found: a missing old picture is fine (go on to the
            // rename); a missing temporary file gets one more rename.
            action = Action::Rename;
            break;
        case FileError::Access:
            if (++accessErrors > 1)
                return ReplaceOutcome::Pending;
            action = Action::Delete;
            break;
        case FileError::Other:
            if (action == Action::Delete) {
                action = Action::Rename;
                break;
            }
            // A rename that fails in another way waits like a refused one.
            return ReplaceOutcome::Pending;
        }
    }
}

bool retryFixedNameReplace(const QString &temporaryName, const QString &finalName) {
    // A fixed name that has come free needs no delete: the waiting picture
    // moves in at once rather than never.
    const FileError deleted = deleteFile(finalName);
    if (deleted != FileError::None && deleted != FileError::NotFound)
        return false;
    return renameFile(temporaryName, finalName) == FileError::None;
}

} // namespace pixlo
