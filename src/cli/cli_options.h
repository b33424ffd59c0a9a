#pragma once

#include "device/picture_type.h"

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace pixlo::cli {

// What `pixlo-cli snap` was asked for. Each override is empty when pixlo.ini
// decides.
struct SnapRequest {
    // `pixlo-cli run`: the stored automatic run, rather than one snap.
    bool run = false;
    QString programDirectory; // absolute
    // Where the picture goes: a path, "-" for standard output, or empty for
    // the file name in force.
    QString file;
    std::optional<PictureType> type;
    std::optional<int> snapWidth; // one of the snap sizes' widths
    // "--size source": the frame as the source gives it; false with a size
    // given, unset to follow pixlo-options.ini.
    std::optional<bool> keepSourceSize;
    std::optional<int> jpegQuality;
    std::optional<QString> source; // a GStreamer source description
    // Pictures named by the date and time with this pattern (checked).
    std::optional<QString> namePattern;
};

// The command line read: either a request to carry out, or the exit status
// of a command line that was answered already (--help, --version: 0) or
// refused (2), with what was printed on `out` or `err`.
struct ParsedCommandLine {
    std::optional<SnapRequest> snap;
    int exitStatus = 0;
};

// Reads the arguments (the program name first). A relative program
// directory is taken from the current directory.
ParsedCommandLine parseCommandLine(const QStringList &arguments, QTextStream &out,
                                   QTextStream &err);

} // namespace pixlo::cli
