/*
 * Checks the conversions between numbers and text, and rounding to whole numbers. Qt Test runs a
 * table-driven test once for each row its _data function adds, fetching the columns by name.
 */
#include "text/numeric_text.h"

#include <QtTest>

using namespace pixlo;

class NumericTextTest : public QObject {
    Q_OBJECT
private slots:
    void numericValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blank") << "   " << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("whole") << "10" << 10.0;
        QTest::newRow("leading blanks") << "  42" << 42.0;
        QTest::newRow("fraction") << "2.5" << 2.5;
        QTest::newRow("trailing text") << "12abc" << 12.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("bare exponent") << "7e" << 7.0;
        // Reading stops at the first character that cannot continue the number, so a list gives
        // its first entry.
        QTest::newRow("comma stops") << " 320, 240" << 320.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        // Too large for a double: the expected result is 0, not infinity.
        QTest::newRow("overflow") << "1e999" << 0.0;
    }
    void numericValue() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The qualifier is needed: inside the class the bare name means this slot, which takes no
        // arguments.
        QCOMPARE(pixlo::numericValue(text), value);
    }

    void plainNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("trailing zeros") << 2.50 << "2.5";
        QTest::newRow("negative") << -3.0 << "-3";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero equals zero but carries a sign bit, which must not show as "-0".
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void plainNumber() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(pixlo::plainNumber(value), text);
    }

    void signedNumber() {
        // A space takes the place of the minus sign, for zero as well.
        QCOMPARE(pixlo::signedNumber(60), QString(" 60"));
        QCOMPARE(pixlo::signedNumber(0), QString(" 0"));
        QCOMPARE(pixlo::signedNumber(-5), QString("-5"));
    }

    void wholePartRoundsDown() {
        // Dropping the fraction would give -2; rounding down gives -3.
        QCOMPARE(wholePart(-2.4), -3.0);
        QCOMPARE(wholePart(2.9), 2.0);
    }
};

QTEST_GUILESS_MAIN(NumericTextTest)
#include "tst_numeric_text.moc"
