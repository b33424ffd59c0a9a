// Faults the fuzz targets found, each kept as the smallest case that shows it.

#include "core/timing_rules.h"
#include "core/settings_format.h"
#include "text/numeric_text.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace pixlo;

namespace {

constexpr double kMax = std::numeric_limits<double>::max();
const QString kHugeInterval = QStringLiteral("1.7976931348623157e308");

} // namespace

class FuzzFindingsTest : public QObject {
    Q_OBJECT
private slots:
    // Fifteen digits of the largest doubles round past the greatest double;
    // such a text read back as 0. Below that the usual fifteen digits stay.
    void largestNumbersReadBack_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("greatest double") << kMax << "1.7976931348623157e+308";
        QTest::newRow("lowest double") << -kMax << "-1.7976931348623157e+308";
        QTest::newRow("greatest fifteen-digit value")
            << 1.79769313486231e308 << "1.79769313486231e+308";
    }
    void largestNumbersReadBack() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(plainNumber(value), text);
        QVERIFY(numericValue(text) == value); // exactly, not QCOMPARE's fuzzy compare
    }

    // The same fault as the user met it: an interval that reads back as 0
    // snaps on every tick instead of almost never.
    void hugeIntervalDoesNotSnapEverySecond() {
        const auto accepted = acceptInterval(kHugeInterval, false, QStringLiteral("0"));
        QVERIFY(accepted);
        const CountdownStep reload = countdownTick(QStringLiteral("1"), *accepted);
        QVERIFY(reload.snap);
        QVERIFY(!countdownTick(reload.countdown, *accepted).snap);
    }

    void hugeIntervalSurvivesSaveAndRestart() {
        const QString version = QStringLiteral("version 2.08");
        QList<QByteArray> lines = defaultSettingsFile(version).split('\n');
        lines[5] = kHugeInterval.toLatin1() + '\r';
        const SettingsReadResult first = readSettings(lines.join('\n'), version);
        QVERIFY(first.complete);
        const SettingsReadResult restarted =
            readSettings(formatSettings(first.values, version), version);
        QVERIFY(restarted.complete);
        QCOMPARE(restarted.values.interval, first.values.interval);
        QVERIFY(numericValue(restarted.values.interval) == kMax);
    }
};

QTEST_GUILESS_MAIN(FuzzFindingsTest)
#include "tst_fuzz_findings.moc"
