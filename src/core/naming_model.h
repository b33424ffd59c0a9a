#pragma once

#include "core/date_time_names.h"
#include "core/file_name_rules.h"

#include <QObject>
#include <QString>

namespace pixlo {

// The naming in force: Counter or Same Filename mode, the name, the counter
// and the output directory, and a stored directory that is awaited because it
// was not there at start-up (a disk not mounted). Snaps, the counter advance
// and the settings use it; the file-name dialog shows it and edits it through
// these operations. Every change is a signal.
class NamingModel : public QObject {
    Q_OBJECT
public:
    explicit NamingModel(QObject *parent = nullptr);

    const naming::Naming &naming() const { return m_naming; }
    bool isCounterMode() const { return m_naming.counterMode; }
    // The output directory ending in exactly one "/".
    QString directory() const { return m_naming.directory; }
    // Name + counter in Counter mode, the name alone otherwise.
    QString composedFileName() const { return naming::composedFileName(m_naming); }

    // Date and time names: while on, each picture is named by the pattern at
    // the moment of its snap, and the counter, the fixed name and the mode
    // above keep their values (untouched, as the file-name dialog shows
    // them); off, the naming is what those give.
    bool isDateTimeMode() const { return m_dateTimeMode; }
    QString dateTimePattern() const { return m_pattern; }
    void setDateTimeNames(bool on, const QString &pattern);

    // Mode, name and counter, as the dialog's OK or the stored naming put them.
    void setFileName(bool counterMode, const QString &name, const QString &counter);
    // The counter advance: the counter as the counter box takes a text (cut
    // to five characters, filtered to digits).
    void advanceCounter(const QString &counterText);
    // A directory chosen (any path; kept with one "/" at its end). It ends
    // the wait for an awaited directory.
    void setDirectory(const QString &path);

    QString awaitedDirectory() const { return m_awaited; }
    // The directory as the settings file keeps it: the awaited one while
    // there is one, else the one in force, without the "/" at its end.
    QString storedDirectory() const;
    void awaitDirectory(const QString &path) { m_awaited = path; }
    // True when the awaited directory has come back and is now in force.
    bool restoreAwaitedDirectory();

    // Where a snap's picture goes for a picture type's extension: its final
    // name, the temporary file Same Filename mode writes first, what the
    // device writes (one of the two), and the calibration's test file.
    QString finalFileName(const QString &type) const;
    QString temporaryFileName(const QString &type) const;
    QString snapFileName(const QString &type) const;
    QString testFileName() const;
    // Date and time names: where a picture of the type snapped at `at` is
    // saved, with a suffix when that name is taken already; empty with the
    // reason when the pattern is refused or no suffix is free.
    QString dateTimeFileName(const QString &type, const QDateTime &at,
                             QString *error = nullptr) const;
    // The same for a pattern not yet in force (the dialog's preview).
    QString dateTimeFileName(const QString &pattern, const QString &type, const QDateTime &at,
                             QString *error) const;

signals:
    // Mode, name or counter changed: name + counter, or the fixed name.
    void fileNameChanged(const QString &fileName);
    // The counter alone changed (the counter advance).
    void counterChanged(const QString &counter);
    void directoryChanged(const QString &directory);
    void dateTimeNamesChanged(bool on, const QString &pattern);

private:
    naming::Naming m_naming;
    QString m_awaited;
    bool m_dateTimeMode = false;
    QString m_pattern;
};

} // namespace pixlo
