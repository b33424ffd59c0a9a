/*
 * Writes a dated one-line record for a saved picture or a failure. The record goes to an error
 * sink, standard error by default, and also to a file when that is switched on. The public calls
 * format their text and meet in record(), which leaves rotation and the file write to
 * appendToFile().
 */
#include "app/picture_log.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace pixlo {

namespace {

void toStandardError(const QString &line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Notices join their lines with CR: a record stays on one line.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.simplified();
}

} // namespace

// The path is joined without a separator, so programDir has to bring its own; PixloApp passes one
// ending in a slash.
PictureLog::PictureLog(const QString &programDir, QObject *parent,
                       std::function<void(const QString &)> errors, Now now)
    : QObject(parent), m_path(programDir + fileName()),
      m_errors(errors ? std::move(errors) : toStandardError),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {}

void PictureLog::setWriteToFile(bool on) {
    m_toFile = on;
    // A fresh choice by the user may report a file problem again.
    m_fileFailed = false;
}

void PictureLog::pictureSaved(const QString &path) {
    record(QStringLiteral("saved %1").arg(path));
}

void PictureLog::snapFailed(const QString &reason) {
    record(QStringLiteral("failed: %1").arg(oneLine(reason)));
}

void PictureLog::record(const QString &what) {
    const QString line = m_now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + what;
    m_errors(QStringLiteral("pixlo: ") + line);
    if (!m_toFile)
        return;
    QString error;
    if (appendToFile((line + QLatin1Char('\n')).toUtf8(), &error)) {
        m_fileFailed = false;
    } else if (!m_fileFailed) {
        // Reports a lasting file problem once, not at each record; the next successful write arms
        // the report again.
        m_fileFailed = true;
        m_errors(QStringLiteral("pixlo: %1 cannot be written: %2").arg(m_path, error));
    }
}

bool PictureLog::appendToFile(const QByteArray &line, QString *error) {
    const QFileInfo existing(m_path);
    // Counts the new line too, so the file is moved before it would pass the limit.
    if (existing.exists() && existing.size() + line.size() > kRotateBytes) {
        const QString older = m_path + QStringLiteral(".1");
        // QFile::rename does not overwrite, so the older file goes first; one older generation is
        // kept.
        QFile::remove(older);
        if (!QFile::rename(m_path, older)) {
            *error = QStringLiteral("it cannot be moved to %1").arg(older);
            return false;
        }
    }
    // One write of a whole line to a file opened for appending: lines from
    // another writer never end up inside it.
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file.errorString();
        return false;
    }
    // QFile buffers writes, so a full disk may show only at the flush.
    if (file.write(line) != line.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace pixlo
