/*
 * Translates the storage settings between their text in ExtraOptions and typed values. read()
 * falls back to a default for what it cannot use, and writeRetention() stores the retention pair;
 * both go through the kKinds table, so a written kind reads back as the same one.
 */
#include "core/storage_options.h"

#include "device/free_space_guard.h"
#include "core/extra_options.h"

#include <QVariantMap>

namespace pixlo {

namespace {

const QString kGuard = QStringLiteral("Storage/FreeSpaceGuardMB");
const QString kKeep = QStringLiteral("Storage/Keep");
const QString kAmount = QStringLiteral("Storage/KeepAmount");

struct KindName {
    RetentionRule::Kind kind;
    const char *name;
};
// These words are what the options file holds: changing one makes files that use the old word fall
// back to the default rule.
constexpr KindName kKinds[] = {{RetentionRule::Kind::Off, "off"},
                               {RetentionRule::Kind::Days, "days"},
                               {RetentionRule::Kind::Pictures, "pictures"},
                               {RetentionRule::Kind::Gigabytes, "gigabytes"}};

// "250" gives 250 and "0" stays 0, while "-5", "abc" and an empty text all give the automatic
// guard.
int guardSetting(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return free_space::kAutomatic;
    bool ok = false;
    const int mb = t.toInt(&ok);
    // Past a petabyte is no longer a guard but a mistake.
    return ok && mb >= 0 && mb <= 1024 * 1024 * 1024 ? mb : free_space::kAutomatic;
}

} // namespace

StorageOptions StorageOptions::read(const ExtraOptions &options, QString *problem) {
    StorageOptions read;
    read.freeSpaceGuardMb =
        guardSetting(options.value(kGuard, QStringLiteral("auto"), problem).toString());
    const QString keep = options.value(kKeep, QStringLiteral("off")).toString().trimmed();
    bool ok = false;
    const double amount = options.value(kAmount, 0).toString().toDouble(&ok);
    // Kind and amount are taken together or not at all: "days" with an amount of 0, or an unknown
    // word with 30, leaves the default rule untouched. The upper bound also turns away an infinite
    // amount.
    for (const KindName &kind : kKinds) {
        if (keep.compare(QLatin1String(kind.name), Qt::CaseInsensitive) == 0 && ok && amount > 0 &&
            amount < 1e9) {
            read.retention.kind = kind.kind;
            read.retention.amount = amount;
        }
    }
    return read;
}

bool StorageOptions::writeRetention(ExtraOptions &options, const RetentionRule &rule,
                                    QString *error) {
    QString name = QStringLiteral("off");
    for (const KindName &kind : kKinds) {
        if (rule.isOn() && kind.kind == rule.kind)
            name = QLatin1String(kind.name);
    }
    // Both keys go in one call, so the kind is handed over with its amount; a rule that is off
    // writes 0 and its old amount is not kept.
    return options.setValues({{kKeep, name}, {kAmount, rule.isOn() ? rule.amount : 0.0}}, error);
}

} // namespace pixlo
