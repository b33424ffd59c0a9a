#pragma once

#include <QString>

namespace pixlo {

// Options kept beside pixlo.ini, in pixlo-options.ini of the program
// directory (an INI file of its own): pixlo.ini keeps its fixed 37 lines.
// Each option is written the moment it changes; a missing or unreadable file
// reads as the defaults.
class ExtraOptions {
public:
    // programDir ends in "/".
    explicit ExtraOptions(const QString &programDir);

    static QString fileName() { return QStringLiteral("pixlo-options.ini"); }
    QString filePath() const { return m_path; }

    // Options / Write Log File: off unless turned on.
    bool writeLogFile() const;
    // False with a reason when the file could not be written.
    bool setWriteLogFile(bool on, QString *error = nullptr);

private:
    QString m_path;
};

} // namespace pixlo
