#pragma once

#include "core/run_naming.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace pixlo {

class Clock;
class NamingModel;

// The files a snap is written to, from the naming in force and the picture
// type chosen (its extension, given by typeText).
class SnapFiles : public RunNaming {
public:
    // clock: the moment date and time names are made from (the system's
    // when null).
    SnapFiles(const NamingModel &naming, std::function<QString()> typeText,
              const Clock *clock = nullptr);

    // In date and time mode: the name the pattern gives now (with a suffix
    // when it is taken); empty when the pattern is refused.
    QString finalFileName() const;
    QString temporaryFileName() const;
    QString testFileName() const;
    // What the device writes for a snap: the final name, or the temporary
    // one in Same Filename mode (the save step then moves it into place).
    QString snapFileName() const override;
    bool counterUsedUp() const override;
    QString counterUsedUpNotice(bool runStopped) const override;
    // The picture type's text: the extension and the device's SaveFileType.
    QString typeText() const;
    // Date and time mode: where a picture snapped at `at` is saved.
    QString dateTimeFileName(const QDateTime &at, QString *error = nullptr) const;
    QDateTime now() const;
    const NamingModel &naming() const { return m_naming; }

private:
    const NamingModel &m_naming;
    std::function<QString()> m_typeText;
    const Clock *m_clock = nullptr;
};

} // namespace pixlo
