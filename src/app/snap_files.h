#pragma once

#include "core/run_naming.h"

#include <QString>

namespace pixlo {

class FileNameDialog;
class FileTypeMenu;

// The files a snap is written to, from the naming in force (the Set FileName
// dialog's) and the picture type chosen in the File type menu.
class SnapFiles : public RunNaming {
public:
    SnapFiles(const FileNameDialog &naming, const FileTypeMenu &types);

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

private:
    const FileNameDialog &m_naming;
    const FileTypeMenu &m_types;
};

} // namespace pixlo
