#pragma once

#include "text/log_line.h"

#include <QDateTime>
#include <QObject>
#include <functional>

namespace pixlo {

// One line per picture saved and per failure, with the date and time (ISO
// 8601 with the offset from UTC): always on standard error, with the
// journal's priority prefix when that is the journal, and appended to pixlo.log in the program
// directory while writing the file is on. Each line is written whole, in one append; past
// kRotateBytes the file moves to pixlo.log.1 (replacing an older one) and a
// new one begins, so the log keeps at most twice that.
class PictureLog : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRotateBytes = 1024 * 1024;
    using Now = std::function<QDateTime()>;

    using Errors = std::function<void(LogPriority, const QString &)>;

    // programDir ends in "/". `errors` receives the lines meant for standard
    // error and their priorities (the process's standard error when null):
    // a picture is Info, a failure Error, a log file that cannot be written a
    // Warning; `now` gives the time.
    explicit PictureLog(const QString &programDir, QObject *parent = nullptr,
                        Errors errors = nullptr, Now now = nullptr);

    static QString fileName() { return QStringLiteral("pixlo.log"); }
    QString filePath() const { return m_path; }
    bool writesToFile() const { return m_toFile; }

public slots:
    void setWriteToFile(bool on);
    void pictureSaved(const QString &path);
    void snapFailed(const QString &reason);
    // A picture the retention rule removed, and the rule.
    void pictureRemoved(const QString &path, const QString &rule);
    // What the storage side has to say: the free space at START, saving
    // resumed after the free-space guard, a retention problem.
    void storageNote(const QString &text);

private:
    void record(LogPriority priority, const QString &what);
    bool appendToFile(const QByteArray &line, QString *error);

    QString m_path;
    Errors m_errors;
    Now m_now;
    bool m_toFile = false;
    bool m_fileFailed = false; // said once, until a line gets through again
};

} // namespace pixlo
