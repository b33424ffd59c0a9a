#pragma once

#include <QList>
#include <QString>

namespace pixlo {

// Which of the program's own pictures in the output directory are kept.
struct RetentionRule {
    enum class Kind { Off, Days, Pictures, Gigabytes };
    Kind kind = Kind::Off;
    double amount = 0; // days, pictures or GB; the rule is off unless above 0

    bool isOn() const { return kind != Kind::Off && amount > 0; }
    bool operator==(const RetentionRule &other) const {
        return kind == other.kind && amount == other.amount;
    }
};

// One picture found in the output directory.
struct StoredPicture {
    QString name;          // without the directory
    qint64 bytes = 0;      // its size
    qint64 modifiedMs = 0; // its modification time, ms since the epoch
    quint64 inode = 0;     // the file scanned, so that no other is removed in its place
};

// Whether a name is one of the program's own counter pictures for the
// counter prefix: the prefix, five digits, "." and a picture type's
// extension, exactly ("PX_00042.PCX" for "PX_"; never "PX_00042.pcx",
// "PX_0042.PCX" or "PXA00042.PCX").
bool isOwnPictureName(const QString &name, const QString &prefix);

// The pictures the rule removes, oldest first (by modification time, then
// name): those older than the days, all but the newest so many, or the
// oldest until the rest fit in the gigabytes. nowMs: the time now.
QList<StoredPicture> picturesToRemove(QList<StoredPicture> pictures, const RetentionRule &rule,
                                      qint64 nowMs);

// "would remove 1,204 pictures, 3.1 GB" ("would remove nothing").
QString removalSummary(const QList<StoredPicture> &removed);

// The rule in words for the log: "keep 7 days", "keep at most 500 pictures".
QString ruleText(const RetentionRule &rule);

} // namespace pixlo
