#pragma once

#include <QString>

#include <functional>

// How output file names are built: the rules behind the file-name dialog,
// the counter advance and every path handed to the capture device.
namespace pixlo::naming {

// The name of the first load, and what stands in for a stored fixed name
// that cannot be used.
inline QString defaultName() {
    return QStringLiteral("PX_");
}

// Length limits of the name box (by mode) and of the counter box.
constexpr int CounterPrefixLimit = 3;
constexpr int SameFilenameLimit = 8;
constexpr int CounterLength = 5;

// The name box's limit in the given mode.
int nameLimit(bool counterMode);

// Upper case, then every character outside A-Z becomes "_"; the length is
// kept ("cam 2" gives "CAM__").
QString normalizedName(const QString &text);

// Every character that is not a digit 0-9 becomes "0"; the length is kept
// ("12a" gives "120").
QString filteredCounter(const QString &text);

// Fills the counter on the left with "0" up to five characters ("" gives
// "00000"); a longer text is left as it is.
QString paddedCounter(const QString &text);

// The first `limit` characters of the text: what a limited text box keeps of
// a longer text written into it.
QString cutToLimit(const QString &text, int limit);

// The output directory as every path uses it: the directory path ending in
// exactly one "/" (the root "/" stays "/"). An empty path stays empty.
QString directoryWithSeparator(const QString &directoryPath);

// The file name without directory and extension: the name followed by the
// counter in Counter mode, the name alone in Same Filename mode.
QString composedFileName(bool counterMode, const QString &name, const QString &counter);

// filepath + filen + "." + type: where a snapshot is stored.
QString finalFileName(const QString &filepath, const QString &filen, const QString &type);
// filepath + "PIXLOZZZ." + type: what the device writes in Same Filename mode
// before the file is moved onto its final name.
QString temporaryFileName(const QString &filepath, const QString &type);
// filepath + "PIXLOTES.T00": what a calibration snap writes.
QString testFileName(const QString &filepath);

// The naming in force: what snaps, the counter advance and Save Settings use.
struct Naming {
    bool counterMode = true;
    QString name;      // the prefix in Counter mode, the fixed name otherwise
    QString counter;   // the counter's five digits
    QString directory; // the output directory ending in exactly one "/"
};

// The file name without directory and extension.
QString composedFileName(const Naming &naming);
// Where a snapshot is stored, where Same Filename mode writes first, and
// what a calibration snap writes; type is the picture type's extension.
QString finalFileName(const Naming &naming, const QString &type);
QString temporaryFileName(const Naming &naming, const QString &type);
QString testFileName(const Naming &naming);
// Where the device writes a snap: the temporary file in Same Filename mode,
// the final name in Counter mode.
QString snapFileName(const Naming &naming, const QString &type);
// The counter advance: the naming with the counter as the counter box takes
// a text (cut to five characters, filtered to digits).
Naming withCounter(Naming naming, const QString &counterText);

// Whether anything stands at path: an earlier picture, a directory, a link
// (dangling or not), a pipe. A picture saved there would replace it, or the
// save would fail on it at every snap, so the counter moves past it.
bool isNameTaken(const QString &path);

// The counter a Counter-mode snap is saved under: the naming's own counter
// or the first after it whose final file name is not taken, never past
// lastCounter (whose file may still be taken: no picture can then be saved
// without replacing it).
int firstFreeCounter(const Naming &naming, const QString &type, int lastCounter,
                     const std::function<bool(const QString &path)> &isTaken = isNameTaken);

// Whether a file name (without directory and extension) is one of the
// program's own: the temporary file of Same Filename mode or the calibration's
// test file. A fixed name equal to the temporary file's would have the
// fixed-name replace delete each picture just after saving it.
bool isReservedFileName(const QString &fileName);

// The naming state rebuilt from the settings file's mode flag (non-zero:
// Counter mode), name line and counter number.
struct StoredNaming {
    bool counterMode = true;
    QString name;    // the name box's text
    QString counter; // the counter box's text, five characters
    QString fileName;
};

// Applies the stored naming as the boxes would take it: the name cut to the
// mode's limit and normalised; the counter written as plain decimal text, cut
// to five characters, filtered and padded. An empty name is kept; a reserved
// file name gives way to the default name.
StoredNaming storedNaming(double modeFlag, const QString &nameLine, double counter);

} // namespace pixlo::naming
