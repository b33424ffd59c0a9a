#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace pixlo {

// The values of pixlo.ini, one per line 2..37, in the order of the file. The
// member defaults are what reading the default file gives.
struct StoredSettings {
    bool stillVideo = false;                        // 2: "Still Video" checked
    bool tapeInput = true;                          // 3: "Tape Input" checked
    bool noMonitor = true;                          // 4: "No Monitor Connected" checked
    int jpegQuality = 60;                           // 5: the device's JpegQuality
    QString jpegQualityText = QStringLiteral("60"); // 5, as read: the JPG_QU caption
    QString interval = QStringLiteral("10");        // 6: the interval caption
    QString fileType = QStringLiteral("PCX");       // 7: SaveFileType
    int snapWidth = 320;                            // 8
    int snapHeight = 240;                           // 8
    bool counterMode = true;                        // 9: Counter (else Same Filename)
    QString name = QStringLiteral("PX_");           // 10: prefix or fixed name
    QString counter = QStringLiteral("0");          // 11: FSTART as written, its number as read
    QString directory;                              // 12: written whole, read as a field
    QString directoryLine;                          // 12, as read: the whole line
    QString calval = QStringLiteral("0");           // 13: calibrated minimum caption
    bool exactMode = false;                         // 14: "Exact (Must  calibrate)"
    bool quickAdd = true;                           // 15: "Add Mode"
    bool autoLoad = false;                          // 16: "Auto Load Times"
    bool autoSave = false;                          // 17: "Auto Save"
    bool startOnLoad = false;                       // 18: "Start on Load"
    QString aeStart;                                // 19: start time text
    QString aeStop;                                 // 20: stop time text
    bool aePanel = false;                           // 21: "Auto Event Control" checked
    QString command;                                // 22: command line after each snap
    bool colorMode = true;                          // 23: ColorMode
    int brightness = 0;                             // 24
    int contrast = 0;                               // 25
    int pictureLevel = 0;                           // 26
    int sharpness = 0;                              // 27
    bool noDelayOnStart = true;                     // 28: "No Delay on Start click"
    bool snapNowDelay = false;                      // 29: "Do not stop automatic - delay timer"
    int color = 0;                                  // 30
    int hue = 0;                                    // 31
    int red = 0;                                    // 32
    int green = 0;                                  // 33
    int blue = 0;                                   // 34
    std::optional<int> printerPort;                 // 35: none = empty line
    bool optimizePalette = true;                    // 36
    int colorDepth = 24;                            // 37
};

// The 37 lines in their written forms, each ending in CR LF, UTF-8. Line 1 is
// the header followed by versionCaption ("version 2.08"). Texts are written
// as they stand, except that a line break inside one becomes a blank: it
// would otherwise shift every later value onto the wrong line.
QByteArray formatSettings(const StoredSettings &settings, const QString &versionCaption);

// The file written when no readable settings file exists.
QByteArray defaultSettingsFile(const QString &versionCaption);

struct SettingsReadResult {
    StoredSettings values;
    QString header;         // line 1 as it stands
    double fileVersion = 0; // the number in the last four characters of line 1
    // The last line read successfully (0 for none): lines 2..lastLineApplied
    // are to be applied in order. It reaches 35..37 only when the file's
    // version is above 2.04; otherwise the device keeps those three values.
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
    bool read = false; // false: missing, not a regular file, or unreadable
    // The file's bytes, whole when `whole`; of a file larger than
    // kMaxSettingsFileBytes only its first part, cut after its last complete
    // line (a file's lines after the last one are never looked at).
    QByteArray bytes;
    bool whole = false;
    QString error; // why it could not be read
};

// Reads the settings file without ever blocking: what is not a regular file
// (a FIFO, a device, a directory, or a link to one) is not opened at all.
SettingsFileContent readSettingsFile(const QString &path);

// Writes bytes to path through a temporary file renamed into place, so a
// crash or a full disk leaves the previous file whole. A link is followed to
// a regular file; what is not one (a FIFO, a device) is left alone and the
// write fails. On failure returns false and, when error is given, the reason,
// with the system's own words for a failed write ("No space left on device").
bool writeSettingsFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Keeps a copy of an unreadable settings file as path + ".bak" (replacing an
// older one) before the default file is written over it. A missing file
// needs no keeping and gives true. Without a whole copy (the file is not a
// regular one, cannot be read, or is too large to read whole) it gives false,
// and the file must stay as it is.
bool keepUnreadableFile(const QString &path, QString *error);

} // namespace pixlo
