/*
 * Checks the pixlo::naming functions that turn typed or stored texts into picture file names,
 * comparing them with expected texts written out in full. Most tests come in pairs: the slot
 * ending in _data fills a table, and Qt Test runs its partner once per row, with QFETCH reading
 * the columns by name. The tables climb from rules for single characters and digits, through
 * joining directory, name and type, to whole Naming and StoredNaming values. The slots share no
 * state, so their order does not matter.
 */
#include "core/file_name_rules.h"

#include <QtTest>

using namespace pixlo::naming;

class FileNameRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Letters come out as capitals, and a character outside A-Z becomes one "_", so the length
    // stays the same: in "cam 2" the blank and the digit give one "_" apiece, hence "CAM__".
    void normalizedName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("blank and digit") << "cam 2"
                                         << "CAM__";
        QTest::newRow("digit inside") << "ab1xyz"
                                      << "AB_XYZ";
        QTest::newRow("default prefix unchanged") << "PX_"
                                                  << "PX_";
        QTest::newRow("punctuation") << "a-b.c"
                                     << "A_B_C";
        // The bytes are UTF-8 for an accented e, a "t" and the same e again: five bytes but three
        // characters, so three characters are expected back.
        QTest::newRow("letters outside A-Z") << QString::fromUtf8("\xc3\xa9t\xc3\xa9") << "_T_";
        // Full Unicode upper-casing turns this one letter into "SS". The row fails if the text is
        // upper-cased that way before its characters are checked, as the result would then be two
        // long.
        QTest::newRow("sharp s keeps the length") << QString::fromUtf8("\xc3\x9f") << "_";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalizedName() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        // The full qualification is needed: inside the class the plain name finds this slot, which
        // hides the function brought in by the using directive.
        QCOMPARE(pixlo::naming::normalizedName(text), name);
    }

    // The filter swaps a non-digit for "0" in place, and padding then adds zeros on the left up to
    // five: "12a" gives "120", then "00120".
    void counterFilterAndPadding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<QString>("padded");
        QTest::newRow("letter") << "12a"
                                << "120"
                                << "00120";
        QTest::newRow("empty") << ""
                               << ""
                               << "00000";
        // The sign is not kept as a sign, and the trailing blank counts as a digit place, so "-5 "
        // ends as 50, not 5 or -5.
        QTest::newRow("sign and blank") << "-5 "
                                        << "050"
                                        << "00050";
        QTest::newRow("full") << "12345"
                              << "12345"
                              << "12345";
    }
    void counterFilterAndPadding() {
        QFETCH(QString, text);
        QFETCH(QString, filtered);
        QFETCH(QString, padded);
        QCOMPARE(filteredCounter(text), filtered);
        QCOMPARE(paddedCounter(filteredCounter(text)), padded);
    }

    // The result ends in exactly one "/", whether the input had none, one or two.
    void directoryWithSeparator_data() {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("filepath");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("plain") << "/home/pics"
                               << "/home/pics/";
        QTest::newRow("already ends in one") << "/home/pics/"
                                             << "/home/pics/";
        QTest::newRow("ends in two") << "/home/pics//"
                                     << "/home/pics/";
        // Empty must stay empty, since adding a separator would turn "no directory" into the root.
        QTest::newRow("empty") << ""
                               << "";
    }
    void directoryWithSeparator() {
        QFETCH(QString, directory);
        QFETCH(QString, filepath);
        QCOMPARE(pixlo::naming::directoryWithSeparator(directory), filepath);
    }

    void compositions() {
        QCOMPARE(finalFileName("/pics/", "PX_00012", "PCX"), QString("/pics/PX_00012.PCX"));
        // An empty name is not replaced by a default: just the dot and the type follow the
        // directory.
        QCOMPARE(finalFileName("/pics/", "", "JPG"), QString("/pics/.JPG"));
        QCOMPARE(temporaryFileName("/pics/", "TGA"), QString("/pics/PIXLOZZZ.TGA"));
        QCOMPARE(testFileName("/pics/"), QString("/pics/PIXLOTES.T00"));
        // The flag picks the mode: true appends the counter to the name, false ignores the counter
        // passed in.
        QCOMPARE(composedFileName(true, "AB", "00007"), QString("AB00007"));
        QCOMPARE(composedFileName(false, "CAM__", "00007"), QString("CAM__"));
    }

    // The names built from the naming in force; the directory and picture
    // type come in as they are, the reserved names never take the user's name.
    void namesFromNaming_data() {
        QTest::addColumn<bool>("counterMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("finalName");
        QTest::addColumn<QString>("snapName");
        // In Counter mode a snap is written straight to its final name, so both columns agree;
        // with the same filename it goes to the reserved PIXLOZZZ name first.
        QTest::newRow("Counter") << true << "PX_"
                                 << "/pics/PX_00012.PCX"
                                 << "/pics/PX_00012.PCX";
        QTest::newRow("Same Filename") << false << "CAM__"
                                       << "/pics/CAM__.PCX"
                                       << "/pics/PIXLOZZZ.PCX";
        QTest::newRow("Same Filename, empty name") << false << ""
                                                   << "/pics/.PCX"
                                                   << "/pics/PIXLOZZZ.PCX";
    }
    void namesFromNaming() {
        QFETCH(bool, counterMode);
        QFETCH(QString, name);
        QFETCH(QString, finalName);
        QFETCH(QString, snapName);
        // The order is mode, name, counter, directory. The last three are all texts, so swapping
        // two of them would still compile and show up only as wrong names.
        const Naming naming{counterMode, name, "00012", "/pics/"};
        QCOMPARE(finalFileName(naming, "PCX"), finalName);
        QCOMPARE(snapFileName(naming, "PCX"), snapName);
        QCOMPARE(temporaryFileName(naming, "PCX"), QString("/pics/PIXLOZZZ.PCX"));
        QCOMPARE(testFileName(naming), QString("/pics/PIXLOTES.T00"));
    }

    // The counter advance takes a text as the counter box would, and leaves
    // the rest of the naming as it is.
    void withCounter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::newRow("next number") << "00013"
                                     << "00013";
        QTest::newRow("last number") << "99999"
                                     << "99999";
        // The cut keeps the leading digits, so a number that is too long changes its value instead
        // of being refused.
        QTest::newRow("cut to five") << "1234567"
                                     << "12345";
        QTest::newRow("non-digits become 0") << "1a2b3"
                                             << "10203";
        // Unlike the stored counter below, where 7.0 becomes "00007", this path filters and cuts
        // but does not pad; a caller wanting five digits must pass them.
        QTest::newRow("short text is not padded") << "7"
                                                  << "7";
    }
    void withCounter() {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        // Same Filename mode is used here on purpose of the check below: the counter is replaced
        // even in the mode whose file name leaves it out.
        const Naming before{false, "CAM__", "00012", "/pics/"};
        const Naming after = pixlo::naming::withCounter(before, text);
        QCOMPARE(after.counter, counter);
        QCOMPARE(after.counterMode, before.counterMode);
        QCOMPARE(after.name, before.name);
        QCOMPARE(after.directory, before.directory);
    }

    void storedNaming_data() {
        // The flag and the counter are doubles, and a row's values must match the column type
        // exactly, so the rows say 1.0 and not 1.
        QTest::addColumn<double>("modeFlag");
        QTest::addColumn<QString>("nameLine");
        QTest::addColumn<double>("counter");
        QTest::addColumn<bool>("counterMode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("counterText");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("counter 12") << 1.0 << "PX_" << 12.0 << true << "PX_"
                                    << "00012"
                                    << "PX_00012";
        // Counter mode leaves three characters for the name, so that with five digits the whole is
        // eight long: "pxcam" becomes "PXC", then "PXC00000".
        QTest::newRow("Counter cuts to 3") << 1.0 << "pxcam" << 0.0 << true << "PXC"
                                           << "00000"
                                           << "PXC00000";
        QTest::newRow("Same Filename keeps 8") << 0.0 << "pxcam" << 3.0 << false << "PXCAM"
                                               << "00003"
                                               << "PXCAM";
        QTest::newRow("Same Filename cuts to 8")
            << 0.0 << "abcdefghij" << 0.0 << false << "ABCDEFGH"
            << "00000"
            << "ABCDEFGH";
        QTest::newRow("digit in name") << 0.0 << "ab1xyz" << 0.0 << false << "AB_XYZ"
                                       << "00000"
                                       << "AB_XYZ";
        QTest::newRow("any non-zero flag is Counter") << -1.0 << "ab" << 7.0 << true << "AB"
                                                      << "00007"
                                                      << "AB00007";
        QTest::newRow("empty name, Counter") << 1.0 << "" << 7.0 << true << ""
                                             << "00007"
                                             << "00007";
        // The counter text is still filled in here, but the composed file name stays empty because
        // this mode does not use it.
        QTest::newRow("empty name, Same Filename") << 0.0 << "" << 7.0 << false << ""
                                                   << "00007"
                                                   << "";
        QTest::newRow("last counter") << 1.0 << "PX_" << 99999.0 << true << "PX_"
                                      << "99999"
                                      << "PX_99999";
        // The number is turned into text and cut from the right: 1234567 gives "12345", not
        // "34567".
        QTest::newRow("counter over five digits keeps its first five")
            << 1.0 << "PX_" << 1234567.0 << true << "PX_"
            << "12345"
            << "PX_12345";
    }
    void storedNaming() {
        QFETCH(double, modeFlag);
        QFETCH(QString, nameLine);
        QFETCH(double, counter);
        QFETCH(bool, counterMode);
        QFETCH(QString, name);
        QFETCH(QString, counterText);
        QFETCH(QString, fileName);
        const StoredNaming naming = pixlo::naming::storedNaming(modeFlag, nameLine, counter);
        QCOMPARE(naming.counterMode, counterMode);
        QCOMPARE(naming.name, name);
        QCOMPARE(naming.counter, counterText);
        QCOMPARE(naming.fileName, fileName);
    }
};

// Supplies main(). The moc output has to be included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_MAIN(FileNameRulesTest)
#include "tst_file_name_rules.moc"
