/*
 * Works out which file a snap goes to from the naming in force, the current picture type and the
 * clock. No name is cached: each call asks again, so a changed option shows in the next name.
 */
#include "core/snap_files.h"

#include "core/naming_model.h"
#include "core/snap_destination.h"
#include "text/clock.h"

namespace pixlo {

SnapFiles::SnapFiles(const NamingModel &naming, std::function<QString()> typeText,
                     const Clock *clock)
    : m_naming(naming), m_typeText(std::move(typeText)), m_clock(clock) {}

QDateTime SnapFiles::now() const {
    return m_clock ? m_clock->localDateTime() : QDateTime::currentDateTime();
}

QString SnapFiles::dateTimeFileName(const QDateTime &at, QString *error) const {
    return m_naming.dateTimeFileName(typeText(), at, error);
}

QString SnapFiles::typeText() const {
    return m_typeText();
}

QString SnapFiles::finalFileName() const {
    // The clock is read on each call, so two calls can give different names: a caller that needs
    // one name throughout must keep it.
    if (m_naming.isDateTimeMode())
        return dateTimeFileName(now());
    return m_naming.finalFileName(typeText());
}

QString SnapFiles::temporaryFileName() const {
    return m_naming.temporaryFileName(typeText());
}

QString SnapFiles::snapFileName() const {
    if (m_naming.isDateTimeMode())
        return dateTimeFileName(now());
    return m_naming.snapFileName(typeText());
}

bool SnapFiles::counterUsedUp() const {
    // Qualified because the member of the same name hides the free function.
    return pixlo::counterUsedUp(m_naming, *this);
}

QString SnapFiles::counterUsedUpNotice(bool runStopped) const {
    return pixlo::counterUsedUpNotice(*this, runStopped);
}

QString SnapFiles::testFileName() const {
    return m_naming.testFileName();
}

} // namespace pixlo
