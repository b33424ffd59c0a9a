#include "app/storage_keeper.h"

#include "core/space_forecast.h"
#include "device/free_space_guard.h"
#include "device/own_pictures.h"

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>

namespace pixlo {

StorageKeeper::StorageKeeper(QObject *parent) : QObject(parent) {
    m_worker.setMaxThreadCount(1); // removals in the order of the saves
}

StorageKeeper::~StorageKeeper() {
    m_worker.clear();
    m_worker.waitForDone();
    deliverOutcomes(); // what the last removals did reaches the log still
}

void StorageKeeper::deliverOutcomes() {
    QList<Outcome> outcomes;
    {
        QMutexLocker locker(&m_outcomesLock);
        outcomes.swap(m_outcomes);
    }
    for (const Outcome &outcome : outcomes) {
        for (const QString &path : outcome.removedPaths)
            emit pictureRemoved(path, outcome.rule);
        reportProblem(outcome.problem);
    }
}

void StorageKeeper::keep(const QString &directory, const QString &prefix, const QString &savedPath,
                         bool applyRule) {
    const RetentionRule rule = applyRule ? m_rule : RetentionRule();
    if (!rule.isOn() && savedPath.isEmpty())
        return;
    m_worker.start([this, rule, directory, prefix, savedPath] {
        if (!savedPath.isEmpty()) {
            struct stat status {};
            if (::lstat(QFile::encodeName(savedPath).constData(), &status) == 0 &&
                S_ISREG(status.st_mode))
                m_lastPictureBytes.store(status.st_size);
        }
        if (!rule.isOn())
            return;
        QList<StoredPicture> pictures;
        QString reason;
        QList<StoredPicture> removed;
        if (scanOwnPictures(directory, prefix, &pictures, &reason))
            removed = removeOwnPictures(
                directory, picturesToRemove(pictures, rule, QDateTime::currentMSecsSinceEpoch()),
                &reason);
        QString base = directory;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        Outcome outcome{{}, ruleText(rule), reason};
        for (const StoredPicture &picture : removed)
            outcome.removedPaths << base + picture.name;
        {
            QMutexLocker locker(&m_outcomesLock);
            m_outcomes.append(outcome);
        }
        QMetaObject::invokeMethod(this, &StorageKeeper::deliverOutcomes, Qt::QueuedConnection);
    });
}

void StorageKeeper::reportProblem(const QString &reason) {
    if (reason == m_lastProblem)
        return;
    m_lastProblem = reason;
    if (!reason.isEmpty())
        emit retentionProblem(reason);
}

void StorageKeeper::requestForecast(const QString &directory, const SnapSizing &sizing) {
    m_worker.start(
        [this, directory, sizing, guardMb = m_guardMb, last = m_lastPictureBytes.load()] {
            const QString text = spaceForecastFor(directory, guardMb, last, sizing);
            QMetaObject::invokeMethod(
                this, [this, text] { emit forecastReady(text); }, Qt::QueuedConnection);
        });
}

} // namespace pixlo
