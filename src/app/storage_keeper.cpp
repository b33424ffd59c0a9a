/*
 * Runs retention and space forecasts as jobs on a one-thread pool. A retention job works on values
 * copied when it was queued, puts its outcome into a locked list and posts deliverOutcomes(),
 * which emits the signals on this object's own thread. A forecast posts its text directly.
 */
#include "app/storage_keeper.h"

#include "core/space_forecast.h"

#include <QDateTime>

namespace pixlo {

StorageKeeper::StorageKeeper(QObject *parent) : QObject(parent) {
    m_worker.setMaxThreadCount(1); // removals in the order of the saves
}

StorageKeeper::~StorageKeeper() {
    // Drops the jobs not yet begun and waits for the running one, which uses members of this
    // object. Outcomes are then delivered by a direct call, as a queued one would no longer
    // arrive.
    m_worker.clear();
    m_worker.waitForDone();
    deliverOutcomes(); // what the last removals did reaches the log still
}

void StorageKeeper::deliverOutcomes() {
    QList<Outcome> outcomes;
    {
        QMutexLocker locker(&m_outcomesLock);
        // Taking the whole list keeps the lock short and lets slots run without it. If two jobs
        // end before the first delivery, that one tells both and the second finds nothing.
        outcomes.swap(m_outcomes);
    }
    for (const Outcome &outcome : outcomes) {
        for (const QString &path : outcome.removedPaths)
            emit pictureRemoved(path, outcome.rule);
        reportProblem(outcome.problem);
    }
}

namespace {

// savedPath's name when it stands in directory itself; empty otherwise.
QString nameIn(const QString &directory, const QString &savedPath) {
    // The added slash keeps /a from matching /ab/x.png. With directory /a, /a/x.png gives x.png
    // and /a/b/x.png gives an empty name.
    QString base = directory;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    if (!savedPath.startsWith(base))
        return {};
    const QString name = savedPath.mid(base.size());
    return name.contains(QLatin1Char('/')) ? QString() : name;
}

} // namespace

void StorageKeeper::keep(const QString &directory, const QString &prefix, const QString &savedPath,
                         bool applyRule) {
    const RetentionRule rule = applyRule ? m_rule : RetentionRule();
    if (!rule.isOn())
        return;
    m_worker.start([this, rule, directory, prefix, savedName = nameIn(directory, savedPath)] {
        // Only jobs touch the list and its rule, one at a time, so neither needs a lock.
        if (!(rule == m_listRule)) {
            m_list.invalidate();
            m_listRule = rule;
        }
        QString reason;
        QList<StoredPicture> removed;
        QString saved = savedName;
        // A list found out of date by a removal is read again at once and
        // the rule applied to what is there.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // A failure ends the loop but not the job: the reason, and what a first pass removed,
            // still go into the outcome.
            if (!m_list.update(directory, prefix, saved, now, &reason))
                break;
            bool stale = false;
            removed +=
                m_list.remove(picturesToRemove(m_list.pictures(), rule, now), &reason, &stale);
            if (!stale)
                break;
            saved.clear();
        }
        m_scans.store(m_list.scans());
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
    // An empty reason is remembered too, so a problem that went away is told again when it
    // returns: x, x, empty, x emits twice.
    if (reason == m_lastProblem)
        return;
    m_lastProblem = reason;
    if (!reason.isEmpty())
        emit retentionProblem(reason);
}

void StorageKeeper::requestForecast(const QString &directory, const SnapSizing &sizing,
                                    qint64 lastPictureBytes) {
    // Shares the thread with keep(), so a forecast requested after it measures the space once
    // those removals have ended.
    m_worker.start([this, directory, sizing, guardMb = m_guardMb, last = lastPictureBytes] {
        const QString text = spaceForecastFor(directory, guardMb, last, sizing);
        QMetaObject::invokeMethod(
            this, [this, text] { emit forecastReady(text); }, Qt::QueuedConnection);
    });
}

} // namespace pixlo
