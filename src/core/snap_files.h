#pragma once

#include "core/run_naming.h"

#include <QString>

#include <functional>

namespace pixlo {

class NamingModel;

// The files a snap is written to, from the naming in force and the picture
// type chosen (its extension, given by typeText).
class SnapFiles : public RunNaming {
public:
    SnapFiles(const NamingModel &naming, std::function<QString()> typeText);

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
    const NamingModel &naming() const { return m_naming; }

private:
    const NamingModel &m_naming;
    std::function<QString()> m_typeText;
};

} // namespace pixlo
