/*
 * Table-driven and direct Qt tests of the storage rules: which files count as the program's own
 * pictures, which of them a retention rule would remove, how guard refusals are reported, and how
 * much room a disk has left. The retention cases write pictures as short text specs, which a
 * helper turns into records dated back from one fixed present, so results do not depend on the
 * real clock or disk. Qt Test runs a slot once for each row of its matching _data slot. Only the
 * reporter test depends on call order, because its object remembers earlier saves.
 */
#include "device/retention_rule.h"
#include "core/space_forecast.h"
#include "core/storage_guard_reporter.h"
#include "device/free_space_guard.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kNow = 1'800'000'000'000; // ms since the epoch
constexpr qint64 MB = 1024 * 1024;

// "name:MB:days old" for each picture, as the rows give them.
QList<StoredPicture> picturesOf(const QString &spec) {
    // "A:400:4" becomes a picture A of 400 MB whose time is four days before kNow. Sizes and ages
    // may be fractions, and a negative age gives a time after kNow. Each item must have all three
    // parts, since they are indexed without a check. An empty spec gives an empty list.
    QList<StoredPicture> pictures;
    for (const QString &item : spec.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        pictures.append({parts[0], qint64(parts[1].toDouble() * MB),
                         kNow - qint64(parts[2].toDouble() * kDayMs), 0});
    }
    return pictures;
}

// The order is kept, so comparing the names also checks the order in which pictures would go.
QStringList namesOf(const QList<StoredPicture> &pictures) {
    QStringList names;
    for (const StoredPicture &picture : pictures)
        names << picture.name;
    return names;
}

} // namespace

// QFETCH and addColumn carry the kind inside a QVariant, which needs this declaration. It has to
// stand outside any class and before the first use.
Q_DECLARE_METATYPE(RetentionRule::Kind)

class StorageRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The rows pin the shape of an own name: the prefix, exactly five digits, then a known
    // upper-case extension and nothing after it.
    void ownPictureNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("own");
        QTest::newRow("PCX") << "PX_00042.PCX"
                             << "PX_" << true;
        QTest::newRow("every type") << "PX_99999.PNG"
                                    << "PX_" << true;
        QTest::newRow("JPG") << "PX_00000.JPG"
                             << "PX_" << true;
        QTest::newRow("empty prefix") << "00001.BMP"
                                      << "" << true;
        QTest::newRow("other prefix") << "AB_00001.PCX"
                                      << "PX_" << false;
        // What follows the prefix here is "A00001", so a picture of a longer prefix is not claimed
        // by the shorter one.
        QTest::newRow("longer prefix") << "PX_A00001.PCX"
                                       << "PX_" << false;
        QTest::newRow("empty prefix, prefixed name") << "PX_00001.PCX"
                                                     << "" << false;
        QTest::newRow("four digits") << "PX_0001.PCX"
                                     << "PX_" << false;
        QTest::newRow("six digits") << "PX_000001.PCX"
                                    << "PX_" << false;
        QTest::newRow("letter in the counter") << "PX_0000A.PCX"
                                               << "PX_" << false;
        QTest::newRow("lower-case extension") << "PX_00001.pcx"
                                              << "PX_" << false;
        QTest::newRow("other extension") << "PX_00001.TXT"
                                         << "PX_" << false;
        QTest::newRow("extension and more") << "PX_00001.PCX.bak"
                                            << "PX_" << false;
        QTest::newRow("no extension") << "PX_00001"
                                      << "PX_" << false;
        // The prefix PIX does match, and "LOZZZ" even has the counter's five characters, but they
        // are not digits. The test file below is kept out the same way.
        QTest::newRow("temporary file") << "PIXLOZZZ.PCX"
                                        << "PIX" << false;
        QTest::newRow("test file") << "PIXLOTES.T00"
                                   << "PIX" << false;
        QTest::newRow("hidden writer's file") << ".PX_00001.PCX.pixlo-aB3dE9"
                                              << "PX_" << false;
        QTest::newRow("settings") << "pixlo.ini"
                                  << "" << false;
    }
    void ownPictureNames() {
        QFETCH(QString, name);
        QFETCH(QString, prefix);
        QFETCH(bool, own);
        QCOMPARE(isOwnPictureName(name, prefix), own);
    }

    // Pictures are "name:MB:days old"; what goes is listed oldest first.
    void retention_data() {
        QTest::addColumn<RetentionRule::Kind>("kind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("pictures");
        QTest::addColumn<QStringList>("removed");
        // Deliberately out of order, 1 MB each: from oldest to newest they are A (4 days), B (3),
        // C (2) and D (1).
        const QString four = "D:1:1 A:1:4 C:1:2 B:1:3";
        QTest::newRow("off") << RetentionRule::Kind::Off << 5.0 << four << QStringList();
        QTest::newRow("days, amount 0 is off")
            << RetentionRule::Kind::Days << 0.0 << four << QStringList();
        QTest::newRow("days") << RetentionRule::Kind::Days << 2.5 << four << QStringList{"A", "B"};
        // C is exactly 2 days old and stays, so a picture must be older than the limit to go.
        QTest::newRow("days, a picture exactly at the limit stays")
            << RetentionRule::Kind::Days << 2.0 << four << QStringList{"A", "B"};
        QTest::newRow("days, none old enough")
            << RetentionRule::Kind::Days << 30.0 << four << QStringList();
        // F is dated five days after kNow, so its age is negative and never passes the limit.
        QTest::newRow("days, mtime in the future stays")
            << RetentionRule::Kind::Days << 1.0 << "F:1:-5 A:1:4" << QStringList{"A"};
        QTest::newRow("pictures") << RetentionRule::Kind::Pictures << 3.0 << four
                                  << QStringList{"A"};
        QTest::newRow("pictures, one kept")
            << RetentionRule::Kind::Pictures << 1.0 << four << QStringList{"A", "B", "C"};
        QTest::newRow("pictures, more allowed than there are")
            << RetentionRule::Kind::Pictures << 10.0 << four << QStringList();
        // With equal times the lower name counts as older, so PX_00003 is the one kept.
        QTest::newRow("pictures, same time: by name")
            << RetentionRule::Kind::Pictures << 1.0 << "PX_00002:1:1 PX_00001:1:1 PX_00003:1:1"
            << QStringList{"PX_00001", "PX_00002"};
        // A gigabyte is 1024 MB here. Counting from the newest, D and C make 800 MB; B would make
        // 1200, so B and the older A go.
        QTest::newRow("gigabytes, the newest that fit stay")
            << RetentionRule::Kind::Gigabytes << 1.0 << "A:400:4 B:400:3 C:400:2 D:400:1"
            << QStringList{"A", "B"};
        // C and B fill 1024 MB exactly and both stay; the 1 MB of A is too much.
        QTest::newRow("gigabytes, exactly full stays")
            << RetentionRule::Kind::Gigabytes << 1.0 << "A:1:9 B:512:3 C:512:2" << QStringList{"A"};
        // B would bring the total to 1100 MB and goes. A would fit beside C at 201 MB, but it is
        // older than a picture already given up, so it goes too: what stays is an unbroken run of
        // the newest.
        QTest::newRow("gigabytes, an older small one still goes")
            << RetentionRule::Kind::Gigabytes << 1.0 << "A:1:9 B:900:3 C:200:2"
            << QStringList{"A", "B"};
        QTest::newRow("gigabytes, all fit")
            << RetentionRule::Kind::Gigabytes << 2.0 << four << QStringList();
        QTest::newRow("empty directory")
            << RetentionRule::Kind::Pictures << 1.0 << "" << QStringList();
    }
    void retention() {
        QFETCH(RetentionRule::Kind, kind);
        QFETCH(double, amount);
        QFETCH(QString, pictures);
        QFETCH(QStringList, removed);
        QCOMPARE(namesOf(picturesToRemove(picturesOf(pictures), {kind, amount}, kNow)), removed);
    }

    // Ten thousand pictures, as a long run leaves them: the rule weighs them
    // quickly enough to run after every save (the time is not asserted).
    void retentionOfManyPictures() {
        QList<StoredPicture> pictures;
        // Picture i is 10000 - i minutes old, so a lower number means an older picture. The
        // reversal below hands them over newest first, and the rule has to sort them itself.
        for (int i = 0; i < 10000; ++i)
            pictures.append({QStringLiteral("PX_%1.JPG").arg(i, 5, 10, QLatin1Char('0')), 300000,
                             kNow - (10000 - i) * 60000LL, quint64(i)});
        std::reverse(pictures.begin(), pictures.end());
        const QList<StoredPicture> removed =
            picturesToRemove(pictures, {RetentionRule::Kind::Pictures, 1000}, kNow);
        QCOMPARE(removed.size(), 9000);
        QCOMPARE(removed.first().name, QString("PX_00000.JPG"));
        QCOMPARE(removed.last().name, QString("PX_08999.JPG"));
        // 9,000 pictures of 300,000 bytes are 2,700,000,000 bytes, which is 2.51 GB of 1024 MB
        // each.
        QCOMPARE(removalSummary(removed), QString("would remove 9,000 pictures, 2.5 GB"));
        QCOMPARE(removalSummary({}), QString("would remove nothing"));
    }

    // The first refusal is reported, the ones after it are not, and the
    // first save that gets through again ends the spell, once; other
    // failures are always reported.
    void guardRefusalsReportedOnce() {
        StorageGuardReporter reporter;
        QSignalSpy resumed(&reporter, &StorageGuardReporter::savingResumed);
        QSignalSpy refusals(&reporter, &StorageGuardReporter::saveRefused);
        // Both messages begin alike and arrive with the same failure flag, so the reason at the
        // end is all that tells a guard refusal from another error.
        const QString refused = QStringLiteral("Cannot write /v/PX_00003.PCX: ") +
                                free_space::refusalReason(MB, MB, 4 * MB);
        const QString diskError = QStringLiteral("Cannot write /v/PX_00003.PCX: I/O error");

        QVERIFY(reporter.shouldReport(true, {}));
        QVERIFY(reporter.shouldReport(false, refused));
        QVERIFY(reporter.isRefusing());
        QVERIFY(!reporter.shouldReport(false, refused));
        // The disk error is reported in the middle of the spell without ending it: the next
        // refusal stays quiet.
        QVERIFY(reporter.shouldReport(false, diskError));
        QVERIFY(!reporter.shouldReport(false, refused));
        QCOMPARE(resumed.size(), 0);
        // Refusals that are not reported still raise the signal; the disk error does not.
        QCOMPARE(refusals.size(), 3);
        QVERIFY(reporter.shouldReport(true, {}));
        QCOMPARE(resumed.size(), 1);
        // The signal carries the number of refusals in the spell that has just ended.
        QCOMPARE(resumed.first().first().toInt(), 3);
        QVERIFY(reporter.shouldReport(true, {}));
        QCOMPARE(resumed.size(), 1);
        // A new spell is reported again.
        QVERIFY(reporter.shouldReport(false, refused));
        QVERIFY(!reporter.shouldReport(false, refused));
    }

    void forecast_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<qint64>("guard");
        QTest::addColumn<qint64>("picture");
        QTest::addColumn<double>("interval");
        QTest::addColumn<qint64>("pictures");
        QTest::addColumn<QString>("text");
        // 1024 - 24 leaves 1000 MB, or 1,000 pictures; at 10 s each that is 10,000 s, 2.8 hours.
        QTest::newRow("room") << 1024 * MB << 24 * MB << 1 * MB << 10.0 << 1000LL
                              << "1.0 GB free, 24.0 MB of it kept by the free-space guard: room "
                                 "for 1,000 pictures of 1.0 MB, 2.8 hours at one every 10 s";
        // 10 / 4 is rounded down to 2 whole pictures. A guard of 0 and an interval of 0 each drop
        // their part of the text.
        QTest::newRow("guard off, no interval") << 10 * MB << 0LL << 4 * MB << 0.0 << 2LL
                                                << "10.0 MB free: room for 2 pictures of 4.0 MB";
        // Free space less the guard is negative here, and the count stops at 0.
        QTest::newRow("below the guard already")
            << 10 * MB << 20 * MB << 1 * MB << 1.0 << 0LL
            << "10.0 MB free, 20.0 MB of it kept by the free-space guard: room for 0 pictures "
               "of 1.0 MB, 0.0 hours at one every 1 s";
    }
    void forecast() {
        QFETCH(qint64, freeBytes);
        QFETCH(qint64, guard);
        QFETCH(qint64, picture);
        QFETCH(double, interval);
        QFETCH(qint64, pictures);
        QFETCH(QString, text);
        const SpaceForecast forecast = forecastSpace(freeBytes, guard, picture, false, interval);
        QCOMPARE(forecast.pictures, pictures);
        QCOMPARE(forecastText(forecast, interval), text);
    }

    void estimateBeforeTheFirstPicture() {
        // Three bytes a pixel at 24 bits, one at 8, plus 1024 bytes. PCX is estimated without
        // counting on any compression.
        QCOMPARE(estimatedPictureBytes(320, 240, 24, "BMP"), 320 * 240 * 3 + 1024);
        QCOMPARE(estimatedPictureBytes(320, 240, 8, "PCX"), 320 * 240 + 1024);
        QVERIFY(estimatedPictureBytes(1500, 1125, 24, "JPG") <
                estimatedPictureBytes(1500, 1125, 24, "PNG"));
        // The true marks the picture size as an estimate, which the text shows with "about"; the
        // forecast rows above pass false and have no such word.
        const SpaceForecast forecast = forecastSpace(10 * MB, 0, 1 * MB, true, 60);
        QVERIFY(forecastText(forecast, 60).contains(QLatin1String("of about 1.0 MB")));
    }
};

QTEST_MAIN(StorageRulesTest)
#include "tst_storage_rules.moc"
