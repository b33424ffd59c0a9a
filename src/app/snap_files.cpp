/*
 * Answers each call from the two objects it refers to, keeping no copy of a name or type, so a
 * change of naming or type counts from the next call. Both objects must outlive this one.
 */
#include "app/snap_files.h"

#include "app/snap_destination.h"
#include "core/file_name_rules.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"

namespace pixlo {

SnapFiles::SnapFiles(const FileNameDialog &naming, const FileTypeMenu &types)
    : m_naming(naming), m_types(types) {}

QString SnapFiles::typeText() const {
    return pictureTypeText(m_types.type());
}

QString SnapFiles::finalFileName() const {
    return naming::finalFileName(m_naming.namingInForce(), typeText());
}

QString SnapFiles::temporaryFileName() const {
    return naming::temporaryFileName(m_naming.namingInForce(), typeText());
}

QString SnapFiles::snapFileName() const {
    return naming::snapFileName(m_naming.namingInForce(), typeText());
}

bool SnapFiles::counterUsedUp() const {
    // The pixlo:: is needed: inside the class the plain name finds this member, which hides the
    // free function and takes no arguments.
    return pixlo::counterUsedUp(m_naming, *this);
}

QString SnapFiles::counterUsedUpNotice(bool runStopped) const {
    return pixlo::counterUsedUpNotice(*this, runStopped);
}

QString SnapFiles::testFileName() const {
    return naming::testFileName(m_naming.namingInForce());
}

} // namespace pixlo
