#pragma once

#include "device/video_maker.h"

#include <QStringList>

#include <optional>

class QTextStream;

namespace pixlo::cli {

// `pixlo-cli video`: the job read from the command line, or the exit status
// of one answered (--help: 0) or refused (2).
struct ParsedVideoCommand {
    std::optional<VideoJob> job;
    // With --from: the glob, matched in job->directory when the command
    // runs (job->pictures is empty until then).
    QString pattern;
    int exitStatus = 0;
};

// Reads the arguments that follow "video". Pictures named one by one are
// taken from the current directory when relative; with --from DIR
// --pattern GLOB they are DIR's files that match, in the order of their
// names.
ParsedVideoCommand parseVideoCommand(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err);

// Makes the video: progress on standard error when it is a terminal, each
// picture left out and any failure one line there. 0 when made, 1 when not,
// 128 plus the signal's number after SIGINT or SIGTERM (nothing is left
// under the output's name).
int runVideoCommand(const QStringList &arguments);

} // namespace pixlo::cli
