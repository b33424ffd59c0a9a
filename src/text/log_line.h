#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace pixlo {

// The priorities of the lines the programs write on standard error, as the
// journal reads them (sd-daemon's "<N>" prefixes, syslog's levels).
enum class LogPriority { Critical = 2, Error = 3, Warning = 4, Info = 6, Debug = 7 };

// A log line's time: ISO 8601 to the second with the offset from UTC
// ("2026-12-18T02:10:00+01:00"), so that the hour that repeats in autumn and
// lines from machines in other zones still order and compare.
QString logTime(const QDateTime &time);

// Whether the descriptor is the stream the journal gave the process:
// `journalStream` is $JOURNAL_STREAM ("DEVICE:INODE", decimal) and matches
// the descriptor's device and inode. Anything else (unset, malformed, another
// file: the stream was redirected since) is not the journal.
bool isJournalStream(const QByteArray &journalStream, int fd);

// The process's standard error is the journal's stream; read once.
bool standardErrorIsJournal();

// "<N>" for the journal, nothing otherwise.
QString priorityPrefix(LogPriority priority, bool journal);

// Writes one line (a line end is added) on standard error, with the
// priority's prefix when standard error is the journal.
void writeStandardErrorLine(LogPriority priority, const QString &line);

// The priority of one of Qt's messages.
LogPriority priorityOf(QtMsgType type);

// One of Qt's messages as a log line: "pixlo: TIME CATEGORY: MESSAGE" (the
// category left out for Qt's default one), on one line.
QString qtMessageLine(const QMessageLogContext &context, const QString &message,
                      const QDateTime &time);

// Qt's own messages from now on go to standard error as log lines, with their
// priority; a fatal one still ends the program, as Qt's own handler does.
void installQtMessageLog();

} // namespace pixlo
