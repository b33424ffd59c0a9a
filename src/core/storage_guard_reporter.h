#pragma once

#include <QObject>
#include <QString>

namespace pixlo {

// Keeps an unattended run on a full volume from reporting the same refusal
// at every snap: the first save the free-space guard refuses is reported as
// any failed save is (one notice, one log line); the ones after it are not,
// until a save gets through again, which savingResumed() announces. Other
// failures are always reported.
class StorageGuardReporter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The outcome of one save; whether its failure is to be reported.
    // True for every save that went through.
    bool shouldReport(bool saved, const QString &error);
    // The guard refused the last save the free space decided.
    bool isRefusing() const { return m_refusing; }

signals:
    // The guard refused a save (every time, told or not).
    void saveRefused();
    // Saving goes on after `skipped` pictures the guard refused.
    void savingResumed(int skipped);

private:
    bool m_refusing = false;
    int m_skipped = 0;
};

} // namespace pixlo
