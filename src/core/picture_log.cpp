#include "core/picture_log.h"

#include "device/directory_file.h"
#include "device/file_replacement.h"
#include "text/one_line.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

namespace pixlo {

PictureLog::PictureLog(const QString &programDir, QObject *parent, Errors errors, Now now)
    : QObject(parent), m_path(programDir + fileName()),
      m_errors(errors ? std::move(errors) : writeStandardErrorLine),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {}

void PictureLog::setWriteToFile(bool on) {
    m_toFile = on;
    m_fileFailed = false;
}

void PictureLog::pictureSaved(const QString &path) {
    record(LogPriority::Info, QStringLiteral("saved %1").arg(path));
}

void PictureLog::snapFailed(const QString &reason) {
    record(LogPriority::Error, QStringLiteral("failed: %1").arg(oneLine(reason)));
}

void PictureLog::pictureRemoved(const QString &path, const QString &rule) {
    record(LogPriority::Info, QStringLiteral("removed %1 (%2)").arg(path, rule));
}

void PictureLog::storageNote(const QString &text) {
    record(LogPriority::Info, QStringLiteral("storage: %1").arg(oneLine(text)));
}

void PictureLog::record(LogPriority priority, const QString &what) {
    const QString line = logTime(m_now()) + QLatin1Char(' ') + what;
    m_errors(priority, QStringLiteral("pixlo: ") + line);
    if (!m_toFile)
        return;
    QString error;
    if (appendToFile((line + QLatin1Char('\n')).toUtf8(), &error)) {
        m_fileFailed = false;
    } else if (!m_fileFailed) {
        m_fileFailed = true;
        m_errors(LogPriority::Warning,
                 QStringLiteral("pixlo: %1 cannot be written: %2").arg(m_path, error));
    }
}

bool PictureLog::appendToFile(const QByteArray &line, QString *error) {
    // The program directory may be shared: a link or a FIFO put at the name
    // is neither followed nor waited on, and the line is not written.
    FileDescriptor file;
    struct stat status {};
    if (openRegularForAppending(m_path, &file, error, &status) != OpenOutcome::Opened)
        return false;
    if (status.st_size + line.size() > kRotateBytes) {
        // The rename moves the name itself and replaces whatever stood at the
        // older name, a link included.
        const QString older = m_path + QStringLiteral(".1");
        if (std::rename(QFile::encodeName(m_path).constData(),
                        QFile::encodeName(older).constData()) != 0) {
            *error =
                QStringLiteral("it cannot be moved to %1: %2").arg(older, qt_error_string(errno));
            return false;
        }
        file.reset();
        if (openRegularForAppending(m_path, &file, error) != OpenOutcome::Opened)
            return false;
    }
    // One write of a whole line to a file opened for appending: lines from
    // another writer never end up inside it.
    return writeWholly(file.get(), line, error);
}

} // namespace pixlo
