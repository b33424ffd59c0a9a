#include "core/snap_files.h"

#include "core/naming_model.h"
#include "core/snap_destination.h"

namespace pixlo {

SnapFiles::SnapFiles(const NamingModel &naming, std::function<QString()> typeText)
    : m_naming(naming), m_typeText(std::move(typeText)) {}

QString SnapFiles::typeText() const {
    return m_typeText();
}

QString SnapFiles::finalFileName() const {
    return m_naming.finalFileName(typeText());
}

QString SnapFiles::temporaryFileName() const {
    return m_naming.temporaryFileName(typeText());
}

QString SnapFiles::snapFileName() const {
    return m_naming.snapFileName(typeText());
}

bool SnapFiles::counterUsedUp() const {
    return pixlo::counterUsedUp(m_naming, *this);
}

QString SnapFiles::counterUsedUpNotice(bool runStopped) const {
    return pixlo::counterUsedUpNotice(*this, runStopped);
}

QString SnapFiles::testFileName() const {
    return m_naming.testFileName();
}

} // namespace pixlo
