/*
 * Turns messages into timestamped single lines on standard error. Once installQtMessageLog has
 * run, Qt hands its messages to logQtMessage, which maps the type to a priority, has qtMessageLine
 * build the text and passes both to writeStandardErrorLine. That puts the priority prefix in front
 * when descriptor 2 is the journal's stream.
 */
#include "text/log_line.h"

#include "text/one_line.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace pixlo {

QString logTime(const QDateTime &time) {
    const int offset = time.offsetFromUtc();
    // The offset is in seconds and its sign is written apart from its size: -12600 gives 210
    // minutes, so "-03:30". Dividing the signed value would put a minus into both fields.
    const int minutes = qAbs(offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool isJournalStream(const QByteArray &journalStream, int fd) {
    const QList<QByteArray> parts = journalStream.split(':');
    if (parts.size() != 2)
        return false;
    bool deviceOk = false, inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    struct stat status {};
    // A descriptor that fstat cannot query, such as a closed one, counts as not the journal.
    if (!deviceOk || !inodeOk || ::fstat(fd, &status) != 0)
        return false;
    return device == qulonglong(status.st_dev) && inode == qulonglong(status.st_ino);
}

bool standardErrorIsJournal() {
    // A local static is initialised once even when several threads log first; a later redirection
    // of descriptor 2 goes unnoticed.
    static const bool journal = isJournalStream(qgetenv("JOURNAL_STREAM"), 2);
    return journal;
}

QString priorityPrefix(LogPriority priority, bool journal) {
    return journal ? QStringLiteral("<%1>").arg(int(priority)) : QString();
}

void writeStandardErrorLine(LogPriority priority, const QString &line) {
    const QByteArray bytes =
        (priorityPrefix(priority, standardErrorIsJournal()) + line + QLatin1Char('\n'))
            .toLocal8Bit();
    // One write of the whole line: lines of other threads never end up inside it.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

LogPriority priorityOf(QtMsgType type) {
    switch (type) {
    case QtDebugMsg:
        return LogPriority::Debug;
    case QtInfoMsg:
        return LogPriority::Info;
    case QtWarningMsg:
        return LogPriority::Warning;
    case QtCriticalMsg:
        return LogPriority::Error;
    case QtFatalMsg:
        // Fatal shares Critical with any value the switch does not list, through the return below.
        break;
    }
    return LogPriority::Critical;
}

QString qtMessageLine(const QMessageLogContext &context, const QString &message,
                      const QDateTime &time) {
    QString line = QStringLiteral("pixlo: ") + logTime(time) + QLatin1Char(' ');
    // The null test must come first, since strcmp needs a real string.
    if (context.category && std::strcmp(context.category, "default") != 0)
        line += QLatin1String(context.category) + QStringLiteral(": ");
    return line + oneLine(message);
}

namespace {

void logQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    writeStandardErrorLine(priorityOf(type),
                           qtMessageLine(context, message, QDateTime::currentDateTime()));
}

} // namespace

void installQtMessageLog() {
    qInstallMessageHandler(logQtMessage);
}

} // namespace pixlo
