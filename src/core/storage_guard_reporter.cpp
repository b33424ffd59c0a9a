#include "core/storage_guard_reporter.h"

#include "device/free_space_guard.h"

namespace pixlo {

bool StorageGuardReporter::shouldReport(bool saved, const QString &error) {
    if (saved) {
        if (m_refusing) {
            m_refusing = false;
            emit savingResumed(m_skipped);
            m_skipped = 0;
        }
        return true;
    }
    if (!free_space::isRefusal(error))
        return true; // a disk error says something new each time it happens
    ++m_skipped;
    emit saveRefused();
    if (m_refusing)
        return false;
    m_refusing = true;
    return true;
}

} // namespace pixlo
