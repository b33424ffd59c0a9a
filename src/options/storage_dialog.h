#pragma once

#include "device/retention_rule.h"
#include "core/space_forecast.h"

#include <QDialog>
#include <QList>

#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace pixlo {

// Options / Storage...: the retention rule (keep every picture, keep them for
// N days, at most N pictures or at most N GB), what it would remove from the
// output directory now, and how long the free space lasts. The directory is
// read off the GUI thread when the dialog opens; the rule is then weighed
// against that list as it changes.
class StorageDialog : public QDialog {
    Q_OBJECT
public:
    struct Context {
        QString directory; // the output directory
        QString prefix;    // the counter prefix; empty with a fixed name
        bool counterMode = true;
        RetentionRule rule;
        int freeSpaceGuardMb = -1;
        qint64 lastPictureBytes = 0;
        SnapSizing sizing;
    };
    explicit StorageDialog(const Context &context, QWidget *parent = nullptr);
    ~StorageDialog() override;

    // The rule as the dialog shows it now.
    RetentionRule rule() const;
    void setRule(const RetentionRule &rule);
    // The directory has been read (for tests).
    bool isScanned() const { return m_scanned; }

    QComboBox *keepKind = nullptr;
    QDoubleSpinBox *keepAmount = nullptr;
    QLabel *wouldRemove = nullptr;
    QLabel *spaceLasts = nullptr;

private:
    void startScan();
    void showKind();
    void showPreview();

    Context m_context;
    QList<StoredPicture> m_pictures;
    QString m_scanProblem;
    bool m_scanned = false;
    std::shared_ptr<bool> m_alive;
};

} // namespace pixlo
