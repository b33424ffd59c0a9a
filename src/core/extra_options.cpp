#include "core/extra_options.h"

#include "device/directory_file.h"
#include "device/file_replacement.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

namespace pixlo {

namespace {

const QString kWriteLogFile = QStringLiteral("Log/WriteLogFile");

// QSettings opens its file by name, following links and waiting on a FIFO:
// it works on a private copy of the bytes read safely, and the bytes it
// leaves there are what gets written. `change` is given the settings; false
// when the copy could not be made or read back.
bool throughPrivateCopy(const QByteArray &bytes, const std::function<void(QSettings &)> &change,
                        QByteArray *result) {
    const QTemporaryDir directory;
    if (!directory.isValid())
        return false;
    const QString copy = directory.filePath(QStringLiteral("options.ini"));
    {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    {
        QSettings settings(copy, QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    if (!result)
        return true;
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *result = file.readAll();
    return true;
}

// The file's bytes: empty when it is missing; false with the reason when
// something stands at the name that is not to be used.
bool readOptions(const QString &path, QByteArray *bytes, QString *reason) {
    switch (readSmallRegularFile(path, ExtraOptions::kMaxFileBytes, bytes, reason)) {
    case OpenOutcome::Opened:
        return true;
    case OpenOutcome::Missing:
        bytes->clear();
        return true;
    case OpenOutcome::Refused:
    case OpenOutcome::Failed:
        break;
    }
    return false;
}

// Every option the bytes hold, by its key ("Group/Name").
QVariantMap parsedOptions(const QByteArray &bytes) {
    QVariantMap values;
    throughPrivateCopy(
        bytes,
        [&values](QSettings &settings) {
            for (const QString &key : settings.allKeys())
                values.insert(key, settings.value(key));
        },
        nullptr);
    return values;
}

} // namespace

ExtraOptions::ExtraOptions(const QString &programDir) : m_path(programDir + fileName()) {}

bool ExtraOptions::writeLogFile(QString *problem) const {
    return value(kWriteLogFile, false, problem).toBool();
}

bool ExtraOptions::setWriteLogFile(bool on, QString *error) {
    return setValues({{kWriteLogFile, on}}, error);
}

QVariant ExtraOptions::value(const QString &key, const QVariant &fallback, QString *problem) const {
    const Reading &read = reading();
    if (problem)
        *problem = read.problem;
    if (!read.problem.isEmpty())
        return fallback;
    return read.values.value(key, fallback);
}

const ExtraOptions::Reading &ExtraOptions::reading() const {
    if (m_reading)
        return *m_reading;
    Reading read;
    QByteArray bytes;
    QString reason;
    if (!readOptions(m_path, &bytes, &reason))
        read.problem = QStringLiteral("%1 cannot be read: %2. The options are off, and the file "
                                      "is left as it is.")
                           .arg(m_path, reason);
    else
        read.values = parsedOptions(bytes);
    m_reading = read;
    return *m_reading;
}

bool ExtraOptions::setValues(const QVariantMap &values, QString *error) {
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("%1 could not be written: %2").arg(m_path, why);
        return false;
    };
    // What is not a regular file of a sane size stays as it is; a regular
    // one is replaced whole, keeping the other options it holds.
    QByteArray bytes;
    QString reason;
    if (!readOptions(m_path, &bytes, &reason))
        return fail(reason);
    QByteArray changed;
    const auto change = [&values](QSettings &settings) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().isNull())
                settings.remove(it.key());
            else
                settings.setValue(it.key(), it.value());
        }
    };
    if (!throughPrivateCopy(bytes, change, &changed))
        return fail(QStringLiteral("no temporary copy could be made"));
    if (!replaceFileWith(m_path, changed, &reason))
        return fail(reason);
    m_reading = Reading{parsedOptions(changed), QString()};
    return true;
}

} // namespace pixlo
