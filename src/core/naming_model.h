#pragma once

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

    // Mode, name and counter, as the dialog's OK or the stored naming put them.
    void setFileName(bool counterMode, const QString &name, const QString &counter);
    // The counter advance: the counter as the counter box takes a text (cut
    // to five characters, filtered to digits).
    void advanceCounter(const QString &counterText);
    // A directory chosen (any path; kept with one "/" at its end). It ends
    // the wait for an awaited directory.
    void setDirectory(const QString &path);

    QString awaitedDirectory() const { return m_awaited; }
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

signals:
    // Mode, name or counter changed: name + counter, or the fixed name.
    void fileNameChanged(const QString &fileName);
    // The counter alone changed (the counter advance).
    void counterChanged(const QString &counter);
    void directoryChanged(const QString &directory);

private:
    naming::Naming m_naming;
    QString m_awaited;
};

} // namespace pixlo
