#pragma once

#include "device/retention_rule.h"
#include "core/space_forecast.h"
#include "device/own_picture_list.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace pixlo {

// Keeps the output directory to the retention rule: after each save and at
// start it removes the pictures the rule does not keep, off the GUI thread
// (one at a time, in order), each removal reported by pictureRemoved(). The
// pictures there are listed in memory, read from the directory only when
// the list may be out of date (see OwnPictureList).
class StorageKeeper : public QObject {
    Q_OBJECT
public:
    explicit StorageKeeper(QObject *parent = nullptr);
    ~StorageKeeper() override;

    void setRule(const RetentionRule &rule) { m_rule = rule; }
    RetentionRule rule() const { return m_rule; }
    void setFreeSpaceGuardMb(int mb) { m_guardMb = mb; }
    int freeSpaceGuardMb() const { return m_guardMb; }
    // Applies the rule to the counter pictures of prefix in directory
    // (unless applyRule is false). savedPath: the picture just saved,
    // empty at start and after a refused save.
    void keep(const QString &directory, const QString &prefix, const QString &savedPath = {},
              bool applyRule = true);
    // The free space of directory's volume and how long it lasts with
    // pictures of lastPictureBytes (0: not known yet), off the GUI thread;
    // forecastReady() brings the text.
    void requestForecast(const QString &directory, const SnapSizing &sizing,
                         qint64 lastPictureBytes);
    // For tests: true once the queued work has ended.
    bool waitForDone(int ms = 30000) { return m_worker.waitForDone(ms); }
    // For tests: how often the output directory has been read.
    int directoryScans() const { return m_scans.load(); }

signals:
    void pictureRemoved(const QString &path, const QString &rule);
    // Retention could not do its work; each reason once until it changes.
    void retentionProblem(const QString &reason);
    void forecastReady(const QString &text);

private:
    struct Outcome {
        QStringList removedPaths;
        QString rule;
        QString problem;
    };
    // The worker's outcomes, told on the GUI thread in order; at the end
    // too, so that no removal goes unlogged when the program ends.
    void deliverOutcomes();
    void reportProblem(const QString &reason);

    QMutex m_outcomesLock;
    QList<Outcome> m_outcomes;

    RetentionRule m_rule;
    int m_guardMb = -1;
    std::atomic<int> m_scans{0};
    // The worker's own: the list and the rule it was last applied for.
    OwnPictureList m_list;
    RetentionRule m_listRule;
    QString m_lastProblem;
    QThreadPool m_worker;
};

} // namespace pixlo
