/*
 * Works out which stored pictures a retention rule gives up and puts the rule and the result into
 * words, without touching the disk itself. The list is sorted oldest first, so a rule only has to
 * find how many pictures to take from the front. The selection does not test names:
 * isOwnPictureName is a separate check, and the list is taken as passed in.
 */
#include "device/retention_rule.h"

#include "device/free_space_guard.h"
#include "device/picture_type.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace pixlo {

namespace {

constexpr int kCounterDigits = 5;
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr double kGigabyte = 1024.0 * 1024 * 1024;

bool olderFirst(const StoredPicture &a, const StoredPicture &b) {
    // Equal times fall back to the name, since std::sort promises no order for ties.
    if (a.modifiedMs != b.modifiedMs)
        return a.modifiedMs < b.modifiedMs;
    return a.name < b.name;
}

QString amountText(double amount) {
    return QLocale::c().toString(amount, 'g', 6);
}

} // namespace

bool isOwnPictureName(const QString &name, const QString &prefix) {
    if (!name.startsWith(prefix))
        return false;
    const QStringView rest = QStringView(name).mid(prefix.size());
    // Five digits, the dot and at least one more character; checking the length first keeps the
    // indexing below in range.
    if (rest.size() < kCounterDigits + 2 || rest[kCounterDigits] != QLatin1Char('.'))
        return false;
    for (int i = 0; i < kCounterDigits; ++i) {
        if (rest[i] < QLatin1Char('0') || rest[i] > QLatin1Char('9'))
            return false;
    }
    const QStringView extension = rest.mid(kCounterDigits + 1);
    for (const PictureTypeRow &row : pictureTypes()) {
        if (extension == QLatin1String(row.text))
            return true;
    }
    return false;
}

QList<StoredPicture> picturesToRemove(QList<StoredPicture> pictures, const RetentionRule &rule,
                                      qint64 nowMs) {
    if (!rule.isOn() || pictures.isEmpty())
        return {};
    std::sort(pictures.begin(), pictures.end(), olderFirst);
    qsizetype removed = 0; // how many of the oldest go
    switch (rule.kind) {
    case RetentionRule::Kind::Off:
        return {};
    case RetentionRule::Kind::Days: {
        // Fractions count: 0.5 days is 43,200,000 ms. A picture modified exactly at the cutoff
        // stays.
        const qint64 cutoff = nowMs - qint64(std::llround(rule.amount * kDayMs));
        while (removed < pictures.size() && pictures[removed].modifiedMs < cutoff)
            ++removed;
        break;
    }
    case RetentionRule::Kind::Pictures: {
        // At least the newest picture stays, even for an amount of 0.5; with 500 and 503 pictures,
        // the 3 oldest go.
        const qint64 keep = qMax<qint64>(1, qint64(std::floor(rule.amount)));
        removed = qMax<qsizetype>(0, pictures.size() - keep);
        break;
    }
    case RetentionRule::Kind::Gigabytes: {
        const double limit = rule.amount * kGigabyte;
        double kept = 0;
        // Walks back from the newest and stops at the first picture that does not fit, so older
        // ones go even if small: with 1 GB and 0.2, 0.7, 0.5 GB (oldest first), only the last
        // stays.
        qsizetype first = pictures.size(); // the oldest kept
        while (first > 0 && kept + double(pictures[first - 1].bytes) <= limit) {
            kept += double(pictures[first - 1].bytes);
            --first;
        }
        removed = first;
        break;
    }
    }
    return pictures.mid(0, removed);
}

QString removalSummary(const QList<StoredPicture> &removed) {
    if (removed.isEmpty())
        return QStringLiteral("would remove nothing");
    qint64 bytes = 0;
    for (const StoredPicture &picture : removed)
        bytes += picture.bytes;
    return QStringLiteral("would remove %1 %2, %3")
        .arg(QLocale(QLocale::English).toString(qlonglong(removed.size())),
             removed.size() == 1 ? QStringLiteral("picture") : QStringLiteral("pictures"),
             free_space::sizeText(bytes));
}

QString ruleText(const RetentionRule &rule) {
    if (!rule.isOn())
        return QStringLiteral("keep every picture");
    switch (rule.kind) {
    case RetentionRule::Kind::Days:
        return QStringLiteral("keep %1 days").arg(amountText(rule.amount));
    case RetentionRule::Kind::Pictures:
        return QStringLiteral("keep at most %1 pictures").arg(amountText(std::floor(rule.amount)));
    case RetentionRule::Kind::Gigabytes:
        return QStringLiteral("keep at most %1 GB").arg(amountText(rule.amount));
    case RetentionRule::Kind::Off:
        break;
    }
    return QStringLiteral("keep every picture");
}

} // namespace pixlo
