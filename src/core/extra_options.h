#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace pixlo {

// Options kept beside pixlo.ini, in pixlo-options.ini of the program
// directory (an INI file of its own): pixlo.ini keeps its fixed 37 lines.
// Each option is written the moment it changes; a missing file reads as the
// defaults. The directory may be shared, so only a regular file of a sane
// size is read, never through a link or in a way that waits; anything else
// standing at the name reads as the defaults and is never overwritten.
// The file is read once, at the first question, and each option is answered
// from that reading; a write reads the file again, to keep what others put
// there, and what it writes is what later questions are answered from.
class ExtraOptions {
public:
    // programDir ends in "/".
    explicit ExtraOptions(const QString &programDir);

    static QString fileName() { return QStringLiteral("pixlo-options.ini"); }
    // The largest file that is read: its few lines are far smaller.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;
    QString filePath() const { return m_path; }

    // Options / Write Log File: off unless turned on. Off too when the file
    // is there but cannot be used, with the reason in *problem (left empty
    // otherwise).
    bool writeLogFile(QString *problem = nullptr) const;
    // False with a reason when the file could not be written.
    bool setWriteLogFile(bool on, QString *error = nullptr);

    // Any option by its key ("Group/Name"): its value, or fallback when it
    // is not set or the file cannot be used (the reason then in *problem).
    QVariant value(const QString &key, const QVariant &fallback, QString *problem = nullptr) const;
    // Sets each key of `values` (a null value removes the key), keeping the
    // other options; false with a reason when the file could not be written.
    bool setValues(const QVariantMap &values, QString *error = nullptr);

private:
    // The options as last read or written, or why the file cannot be used.
    struct Reading {
        QVariantMap values;
        QString problem;
    };
    const Reading &reading() const;

    QString m_path;
    mutable std::optional<Reading> m_reading;
};

} // namespace pixlo
