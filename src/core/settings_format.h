#pragma once

#include "core/settings_line_format.h"

#include <QByteArray>
#include <QString>

namespace pixlo {

// The 37 lines in their written forms, each ending in CR LF, UTF-8: the
// header followed by versionCaption ("version 2.08"), then every line of
// settingsLines(). Texts are written
// as they stand, except that a line break inside one becomes a blank: it
// would otherwise shift every later value onto the wrong line.
QByteArray formatSettings(const StoredSettings &settings, const QString &versionCaption);

// The file written when no readable settings file exists.
QByteArray defaultSettingsFile(const QString &versionCaption);

struct SettingsReadResult {
    StoredSettings values;
    QString header;         // line 1 as it stands
    double fileVersion = 0; // the number in the last four characters of line 1
    // The number of the last line read successfully (0 for none): the lines
    // up to it are to be applied in order. The lines a file of its version
    // lacks are not read; the device keeps those values.
    int lastLineApplied = 0;
    // False when reading stopped early: the caller keeps the file beside it
    // (keepUnreadableFile) and writes the default file in its place.
    bool complete = false;
    QString failure;      // why reading stopped, when it did
    bool rewrite = false; // complete, and written by an older version: save once
};

// Reads the settings file's bytes. Lines may end in CR LF or LF. Never fails
// on its own account: garbage only ever makes `complete` false.
//
// Line 12 is read as a field, so a comma inside a stored path cuts it short.
// directoryLine keeps the whole line, which the caller tries first, so that
// a path with a comma in it is neither lost nor taken for the shorter path
// before the comma.
SettingsReadResult readSettings(const QByteArray &content, const QString &programVersionCaption);

// The largest settings file that is read whole. Its 37 lines are short; the
// limit keeps a huge file out of memory.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;

struct SettingsFileContent {
    bool read = false;    // false: missing, not a regular file, or unreadable
    bool missing = false; // nothing stands at the name
    // A symbolic link stands at the name that may not be followed (see
    // followableLinkTarget): nothing was read, and nothing may be written.
    bool refusedLink = false;
    // The file's bytes, whole when `whole`; of a file larger than
    // kMaxSettingsFileBytes only its first part, cut after its last complete
    // line (a file's lines after the last one are never looked at).
    QByteArray bytes;
    bool whole = false;
    QString error; // why it could not be read
};

// Reads the settings file without ever blocking: what is not a regular file
// (a FIFO, a device, a directory) is not opened at all. Settings may be kept
// elsewhere through a symbolic link that the user made: it is followed only
// where no one else can have made it or chosen where it leads
// (followableLinkTarget); any other link is refused.
SettingsFileContent readSettingsFile(const QString &path);

// Writes bytes to path through a temporary file renamed into place, so a
// crash or a full disk leaves the previous file whole, and the new one keeps
// its permission bits. A link is followed, as by the reader, only to a
// regular file of the user's own; what is not a regular file (a FIFO, a
// device, a link that is not followed), and a file that is not writable, is
// left alone and the write fails. On failure returns false and, when error is
// given, the reason, with the system's own words for a failed write ("No
// space left on device").
bool writeSettingsFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Keeps a copy of an unreadable settings file as path + ".bak" before the
// default file is written over it. Whatever stood at that name (an older
// copy, a link) is replaced, never written through. A missing file needs no
// keeping and gives true. Without a whole copy (the file is not a regular
// one, cannot be read, or is too large to read whole) it gives false, and the
// file must stay as it is.
bool keepUnreadableFile(const QString &path, QString *error);

} // namespace pixlo
