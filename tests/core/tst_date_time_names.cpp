/*
 * Checks file names made from the date and time, from the pattern to the stored options. A pattern
 * is turned into a name for a fixed moment, a free path is then sought for that name, and
 * SnapFiles gives the result for a NamingModel whose date-time mode is switched on and off. The
 * last tests write and read the options file, with values that are missing, refused or out of
 * range. Tests that touch the disk work in a temporary directory of their own, so their order does
 * not matter.
 */
#include "core/date_time_name_options.h"
#include "core/date_time_names.h"
#include "core/extra_options.h"
#include "core/file_name_rules.h"
#include "core/naming_model.h"
#include "core/snap_files.h"
#include "core/warm_up_frames.h"
#include "fake_clock.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;

namespace {

// Month, day, hour, minute and second are single digits and all differ, so a lost leading zero or
// two fields mixed up would show.
const QDateTime kMoment(QDate(2026, 2, 3), QTime(4, 5, 6));

// Makes a small file or overwrites the one there; false when it cannot be opened or not all bytes
// are taken.
bool touch(const QString &path, const QByteArray &bytes = "old") {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class DateTimeNamesTest : public QObject {
    Q_OBJECT
private slots:
    // The fields, the characters replaced, and the patterns refused.
    void formatName_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");    // empty: refused
        QTest::addColumn<QString>("refusal"); // part of the reason
        QTest::newRow("default") << date_time_names::defaultPattern() << "PX_20260203-040506"
                                 << "";
        // %j is the day of the year in three digits: 31 days of January and 3 of February give
        // 034. %% gives one percent sign.
        QTest::newRow("every field") << "%Y|%y|%m|%d|%H|%M|%S|%j|%%"
                                     << "2026|26|02|03|04|05|06|034|%"
                                     << "";
        QTest::newRow("date and time") << "%F_%T"
                                       << "2026-02-03_04:05:06"
                                       << "";
        // A pattern without a field is allowed, although it gives the same name for every picture;
        // freePath keeps such pictures apart.
        QTest::newRow("no field") << "still"
                                  << "still"
                                  << "";
        QTest::newRow("not ASCII") << "Küche %H"
                                   << "Küche 04"
                                   << "";
        // Tab, newline, NUL and DEL each become an underscore, so the name keeps its length and
        // stays on one line in a message.
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc") + QChar(0) + "d\x7f"
                                            << "a_b_c_d_"
                                            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "empty";
        QTest::newRow("a directory") << "pictures/PX_%S"
                                     << ""
                                     << "\"/\"";
        // Refused for its slash, like any directory; the bare dots in the next two rows have no
        // slash and need a rule of their own.
        QTest::newRow("above") << "../PX"
                               << ""
                               << "\"/\"";
        QTest::newRow("dot dot") << ".."
                                 << ""
                                 << "names a directory";
        QTest::newRow("dot") << "."
                             << ""
                             << "names a directory";
        QTest::newRow("unknown field") << "PX_%q"
                                       << ""
                                       << "%q is not a field";
        QTest::newRow("lone percent") << "PX_%"
                                      << ""
                                      << "lone \"%\"";
        // The fields take 4 + 5 * 2 = 14 characters, so the name would have 190 + 14 = 204 bytes.
        // The pattern itself, at 202, is over 200 as well.
        QTest::newRow("too long") << QString(190, QLatin1Char('a')) + "%Y%m%d%H%M%S"
                                  << ""
                                  << "longer than 200 bytes";
        QTest::newRow("the temporary file's") << "PIXLOZZZ"
                                              << ""
                                              << "temporary";
    }
    void formatName() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QString error;
        // A refused pattern gives an empty name and a reason; an accepted one must leave the error
        // empty.
        QCOMPARE(date_time_names::formatName(pattern, kMoment, &error), name);
        QVERIFY2(refusal.isEmpty() ? error.isEmpty() : error.contains(refusal), qPrintable(error));
        // The plain yes or no has to agree with formatName, or a pattern could be accepted at one
        // place and refused at another.
        QCOMPARE(date_time_names::isValidPattern(pattern), refusal.isEmpty());
    }

    // Equal names get _2, _3 ... before the extension, past anything standing
    // at a name: a picture, a directory, a dangling link.
    void freePathPassesOverTakenNames() {
        QTemporaryDir dir;
        const QString base = dir.path() + QLatin1Char('/');
        // The arguments are the same at each call, so the answer changes only with what stands in
        // the directory.
        const auto free = [&] {
            return date_time_names::freePath(base, QStringLiteral("PX_1"), QStringLiteral("JPG"),
                                             naming::isNameTaken);
        };
        QCOMPARE(free(), base + "PX_1.JPG");
        QVERIFY(touch(base + "PX_1.JPG"));
        QCOMPARE(free(), base + "PX_1_2.JPG");
        QVERIFY(QDir(base).mkdir(QStringLiteral("PX_1_2.JPG")));
        // A dangling link counts as taken. A check that follows links, such as QFile::exists,
        // would call the name free, and writing there could create the file the link points to.
        QVERIFY(QFile::link(base + "nowhere", base + "PX_1_3.JPG"));
        QCOMPARE(free(), base + "PX_1_4.JPG");
        // Another type's picture does not take the name.
        QVERIFY(touch(base + "PX_1.PCX"));
        QCOMPARE(date_time_names::freePath(base, QStringLiteral("PX_1"), QStringLiteral("BMP"),
                                           naming::isNameTaken),
                 base + "PX_1.BMP");
        // Every suffix taken: no name rather than a replaced picture.
        QCOMPARE(date_time_names::freePath(base, QStringLiteral("PX_1"), QStringLiteral("JPG"),
                                           [](const QString &) { return true; }),
                 QString());
    }

    // The mode and the pattern change alone: the counter mode, the name and
    // the counter keep their values, and turning the mode off gives the
    // counter's names again.
    void modeKeepsTheCounter() {
        QTemporaryDir dir;
        NamingModel model;
        model.setDirectory(dir.path());
        model.setFileName(true, QStringLiteral("AB"), QStringLiteral("00042"));
        // The seconds since midnight, 14706, are 04:05:06, the time that appears in the name
        // T040506.
        test::FakeClock clock(4 * 3600 + 5 * 60 + 6);
        clock.setDate(QDate(2026, 2, 3));
        // The file type is asked for through a function. The model is changed after this point and
        // the names follow, so nothing is fixed when SnapFiles is made.
        SnapFiles files(
            model, [] { return QStringLiteral("PCX"); }, &clock);
        QSignalSpy changed(&model, &NamingModel::dateTimeNamesChanged);

        model.setDateTimeNames(true, QStringLiteral("T%H%M%S"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(files.snapFileName(), dir.filePath("T040506.PCX"));
        QCOMPARE(files.finalFileName(), dir.filePath("T040506.PCX"));
        // Names from the clock do not spend counter values, so the counter cannot stop the
        // pictures in this mode.
        QVERIFY(!files.counterUsedUp());
        QCOMPARE(model.naming().name, QStringLiteral("AB"));
        QCOMPARE(model.naming().counter, QStringLiteral("00042"));
        QVERIFY(model.isCounterMode());

        // The pattern is handed over again with the mode off, and the model keeps it for the next
        // time the mode is turned on.
        model.setDateTimeNames(false, QStringLiteral("T%H%M%S"));
        QCOMPARE(files.snapFileName(), dir.filePath("AB00042.PCX"));
        QCOMPARE(model.dateTimePattern(), QStringLiteral("T%H%M%S"));
        // One signal for each of the two calls, and none from asking for names in between.
        QCOMPARE(changed.count(), 2);
    }

    // pixlo-options.ini keeps the mode and the pattern; a stored pattern that
    // is refused turns the mode off with the reason and keeps its text.
    void optionsRoundTrip() {
        QTemporaryDir dir;
        ExtraOptions options(dir.path() + QLatin1Char('/'));
        QString problem;
        // Nothing is stored yet: the defaults come back, and a missing key is not reported as a
        // problem.
        DateTimeNameOptions read = DateTimeNameOptions::read(options, &problem);
        QCOMPARE(read.on, false);
        QCOMPARE(read.pattern, date_time_names::defaultPattern());
        QVERIFY(problem.isEmpty());

        QVERIFY(DateTimeNameOptions::write(options, {true, QStringLiteral("CAM_%j-%H")}));
        // Written after the naming options, so the reads below show that neither write drops the
        // other's keys.
        QVERIFY(options.setWriteLogFile(true)); // the other options stay
        read = DateTimeNameOptions::read(options, &problem);
        QCOMPARE(read.on, true);
        QCOMPARE(read.pattern, QStringLiteral("CAM_%j-%H"));
        QVERIFY(options.writeLogFile());
        NamingModel model;
        read.applyTo(model);
        QVERIFY(model.isDateTimeMode());
        QCOMPARE(DateTimeNameOptions::of(model).pattern, QStringLiteral("CAM_%j-%H"));

        // Stores the text directly, as an edit by hand would, past DateTimeNameOptions::write. The
        // mode is still stored as on from before, so it is the pattern that makes read turn it
        // off.
        QVERIFY(options.setValues({{QStringLiteral("Names/Pattern"), QStringLiteral("x/%Y")}}));
        read = DateTimeNameOptions::read(options, &problem);
        QCOMPARE(read.on, false);
        QCOMPARE(read.pattern, QStringLiteral("x/%Y"));
        QVERIFY2(problem.contains(QStringLiteral("\"/\"")), qPrintable(problem));

        // A pattern kilobytes long is kept as it is, and told in a line of sane length.
        const QString huge = QStringLiteral("X").repeated(10000);
        QVERIFY(options.setValues({{QStringLiteral("Names/Pattern"), huge}}));
        // The reason from the last read is still in here and would satisfy the check for a text
        // that is not empty.
        problem.clear();
        read = DateTimeNameOptions::read(options, &problem);
        QCOMPARE(read.pattern, huge);
        // The pattern has 10000 characters and the message must stay under 600, so the pattern
        // cannot be quoted whole.
        QVERIFY2(!problem.isEmpty() && problem.size() < 600, qPrintable(problem.left(600)));
    }

    // The frames skipped after the source opens: 0 by default, kept within
    // 0 to 300, unreadable text read as 0.
    void warmUpFrames_data() {
        QTest::addColumn<QVariant>("stored"); // null: no key
        QTest::addColumn<int>("frames");
        // A null value means that the test writes no key at all, which differs from a key with
        // unusable text.
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("set") << QVariant(12) << 12;
        QTest::newRow("past the limit") << QVariant(1000) << 300;
        QTest::newRow("negative") << QVariant(-3) << 0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 0;
    }
    void warmUpFrames() {
        QFETCH(QVariant, stored);
        QFETCH(int, frames);
        QTemporaryDir dir;
        ExtraOptions options(dir.path() + QLatin1Char('/'));
        if (!stored.isNull())
            QVERIFY(options.setValues({{QStringLiteral("Source/SkipFrames"), stored}}));
        QCOMPARE(warm_up_frames::read(options), frames);
        // Writing replaces whatever the row stored, so a value out of range or unreadable does not
        // stick.
        QVERIFY(warm_up_frames::write(options, 5));
        QCOMPARE(warm_up_frames::read(options), 5);
    }
};

// Runs with a QCoreApplication, which is enough for signals and files and needs no display.
QTEST_GUILESS_MAIN(DateTimeNamesTest)
#include "tst_date_time_names.moc"
