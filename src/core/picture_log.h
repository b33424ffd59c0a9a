#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace pixlo {

// One line per picture saved and per failure, with the date and time: always
// on standard error, and appended to pixlo.log in the program directory while
// writing the file is on. Each line is written whole, in one append; past
// kRotateBytes the file moves to pixlo.log.1 (replacing an older one) and a
// new one begins, so the log keeps at most twice that.
class PictureLog : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRotateBytes = 1024 * 1024;
    using Now = std::function<QDateTime()>;

    // programDir ends in "/". `errors` receives the lines meant for standard
    // error (the process's standard error when null); `now` gives the time.
    explicit PictureLog(const QString &programDir, QObject *parent = nullptr,
                        std::function<void(const QString &)> errors = nullptr, Now now = nullptr);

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
    void record(const QString &what);
    bool appendToFile(const QByteArray &line, QString *error);

    QString m_path;
    std::function<void(const QString &)> m_errors;
    Now m_now;
    bool m_toFile = false;
    bool m_fileFailed = false; // said once, until a line gets through again
};

} // namespace pixlo
