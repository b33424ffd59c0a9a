/*
 * Runs the built pixlo-cli as a separate process and checks its exit status, its output and the
 * files it leaves. A test usually makes a temporary home, plants settings or earlier pictures in
 * it, runs the program through cli() or run(), which wait for its end and hand back an Outcome,
 * and then reads the pictures back for format and size. startProgram() serves the tests that need
 * a program left going: they wait for a file or a message, send SIGTERM and look at what remains.
 * Some tests also start the window's program, to compare its pictures or to see it refused.
 */
#include "core/extra_options.h"
#include "core/single_instance.h"
#include "settings/settings_format.h"
#include "test_files.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace pixlo;
using namespace pixlo::test;

// Lets a whole StoredSettings travel as a column of a test table, since QFETCH takes its values
// out of a QVariant. The macro has to stand at global scope, so it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(StoredSettings)

namespace {

// Goes into the settings files that the tests write. The version test compares against its own
// literal "2.08", so a new version number has to be changed in both places.
const QString kVersion = QStringLiteral("version 2.08");
// A hang guard only: a snap ends in a few seconds on a busy machine.
constexpr int kRunTimeoutMs = 60000;

// Empty when the variable is not set; init() then skips the test, so the paths built from this
// further down always start from a real value.
QString buildDir() {
    return qEnvironmentVariable("PIXLO_BUILD_DIR");
}

// The status stays -1 when the program did not start, crashed or ran into the timeout. No exit
// code is negative, so a comparison with an expected status fails in all those cases.
struct Outcome {
    int status = -1;
    QByteArray out;
    QString err;
    // The lines on stderr.
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// A built program run to its end with no display of any kind: DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM are not in its environment, its home is
// `home`, and its source the built-in one unless `environment` says another.
Outcome run(const QString &program, const QStringList &arguments, const QString &home,
            const QMap<QString, QString> &environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // PIXLO_HOME goes too, because a value set in the developer's shell would move the program
    // directory out of the temporary home.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PIXLO_HOME"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
    // The caller's entries go in last, so they replace the defaults above and can bring back a
    // name that was just removed. The display tests and the PIXLO_HOME rows depend on this order.
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(env);
    // Relative names on the command line, such as "picture" or "-d given", are resolved against
    // this directory and so land in the temporary home.
    process.setWorkingDirectory(home);
    process.start(buildDir() + QLatin1Char('/') + program, arguments);
    Outcome outcome;
    // False also when the program could not be started. The kill and the second wait leave no
    // process behind, and the returned Outcome has empty output and status -1.
    if (!process.waitForFinished(kRunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // exitCode() means something only after a normal exit; after a crash the status is left at -1.
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    // Standard output stays raw bytes because it can be a whole picture, as in
    // snapsToStandardOutput(); decoding it as text would damage it.
    outcome.out = process.readAllStandardOutput();
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

Outcome cli(const QStringList &arguments, const QString &home,
            const QMap<QString, QString> &environment = {}) {
    return run(QStringLiteral("pixlo-cli"), arguments, home, environment);
}

// Formats the settings with the program's own formatSettings(), so a fixture keeps to the file
// layout that pixlo-cli reads. The directory has to exist already. The result has to be checked,
// as a failed write would leave the program running on its defaults.
bool writeSettings(const QString &directory, const StoredSettings &settings) {
    return writeFile(QDir(directory).filePath(QStringLiteral("pixlo.ini")),
                     formatSettings(settings, kVersion));
}

// What the tests compare of a picture read back. An empty format stands for a picture that could
// not be read, so a comparison with any expected format fails.
struct Picture {
    QByteArray format;
    QSize size;
};

// The format is passed on only together with an image that was decoded: a file whose type is
// recognised but whose contents cannot be read counts as no picture.
Picture readPicture(QIODevice *device) {
    QByteArray format;
    const QImage image = readBack(device, &format);
    return {image.isNull() ? QByteArray() : format, image.size()};
}

// A file that cannot be opened gives a default Picture, with an empty format and an invalid size,
// so a missing picture shows up as a failed comparison in the test and needs no check of its own.
Picture readPicture(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readPicture(&file);
}

// A built program started and left running, with no display, as run() starts it.
std::unique_ptr<QProcess> startProgram(const QString &program, const QStringList &arguments,
                                       const QString &home,
                                       const QMap<QString, QString> &environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PIXLO_HOME"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    // The caller owns the process, and destroying a QProcess kills a program that is still
    // running. A check that fails and returns early from a test therefore leaves no run going.
    // Nothing is waited for here, not even the start.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(home);
    process->start(buildDir() + QLatin1Char('/') + program, arguments);
    return process;
}

// Sorted by name, so that the result can be compared with a literal list. Hidden files are not
// listed, and a directory that does not exist gives an empty list just as an empty one does.
QStringList entries(const QString &directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from the test function at once, so cleaning up is left to
// destructors: QTemporaryDir removes its directory and QProcess kills its program. A slot ending
// in _data fills the table whose rows the slot of the same name runs through.
class CliTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each row of its table, and a skip here skips
    // that test. The empty check comes first, as the path would otherwise be "/pixlo-cli" at the
    // root of the file system.
    void init() {
        if (buildDir().isEmpty() ||
            !QFileInfo(buildDir() + QStringLiteral("/pixlo-cli")).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory "
                  "that holds pixlo-cli.");
    }

    // Each type to a FILE, readable back at its size; every size once.
    void snapsEachTypeToFile_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("PCX") << "PCX"
                             << "320x240" << QByteArray("pcx") << QSize(320, 240);
        // The lower-case "bmp" here and the capital X in "640X480" below show that both options
        // are matched without regard to case. The format column holds the image reader's names,
        // which is why JPG expects "jpeg".
        QTest::newRow("BMP") << "bmp"
                             << "500x375" << QByteArray("bmp") << QSize(500, 375);
        QTest::newRow("TGA") << "TGA"
                             << "640X480" << QByteArray("tga") << QSize(640, 480);
        QTest::newRow("JPG") << "JPG"
                             << "800x600" << QByteArray("jpeg") << QSize(800, 600);
        QTest::newRow("PNG") << "PNG"
                             << "1500x1125" << QByteArray("png") << QSize(1500, 1125);
    }
    void snapsEachTypeToFile() {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QByteArray, format);
        QFETCH(QSize, expected);
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("picture"));
        // Uses both ways of giving a value, "--type X" as two arguments and "--size=X" as one. The
        // FILE has no extension, so the type can come from the option alone.
        const Outcome outcome =
            cli({"snap", "--type", type, "--size=" + size, "picture"}, home.path());
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        const Picture picture = readPicture(file);
        QCOMPARE(picture.format, format);
        QCOMPARE(picture.size, expected);
        // The default program directory is made; pixlo.ini is never written.
        QCOMPARE(entries(home.filePath(QStringLiteral("Pixlo"))), QStringList());
    }

    // A FILE named for a picture type is written as that type when --type
    // does not say otherwise; any other name takes pixlo.ini's (PCX here).
    void takesTheTypeFromTheFileName_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QStringList() << "full.png" << QByteArray("png");
        QTest::newRow("JPEG") << QStringList() << "door.JPEG" << QByteArray("jpeg");
        QTest::newRow("jpg") << QStringList() << "door.jpg" << QByteArray("jpeg");
        QTest::newRow("bmp") << QStringList() << "a.bmp" << QByteArray("bmp");
        QTest::newRow("tga") << QStringList() << "a.tga" << QByteArray("tga");
        QTest::newRow("unknown extension") << QStringList() << "a.tif" << QByteArray("pcx");
        QTest::newRow("no extension") << QStringList() << "picture" << QByteArray("pcx");
        QTest::newRow("--type wins")
            << QStringList{"--type", "BMP"} << "x.png" << QByteArray("bmp");
    }
    void takesTheTypeFromTheFileName() {
        QFETCH(QStringList, options);
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QTemporaryDir home;
        const Outcome outcome = cli(QStringList{"snap"} + options + QStringList{file}, home.path());
        QCOMPARE(outcome.status, 0);
        // Rows such as "x.png" written as BMP hold a type that their name does not tell, so they
        // pass only when the format is read from the contents and not from the extension.
        QCOMPARE(readPicture(home.filePath(file)).format, format);
    }

    // --size source keeps the source's own size; "Source Size" and the
    // picture stamp of pixlo-options.ini hold for pixlo-cli too: the still
    // test pattern stamped differs from it unstamped only in the stamp's corner.
    void snapsAtTheSourceSizeWithTheStamp() {
        QTemporaryDir home;
        // 643x481 is not among the sizes that --size accepts by number, so a picture of this size
        // can only have taken it from the source.
        const QString source = "videotestsrc ! video/x-raw,width=643,height=481";
        const QStringList plain{"snap", "--type", "PNG", "--source", source, "plain.png"};
        QCOMPARE(cli(plain + QStringList{"--size", "source"}, home.path()).status, 0);
        QCOMPARE(readPicture(home.filePath("plain.png")).size, QSize(643, 481));

        // No -d or PIXLO_HOME is given, so the options are read from Pixlo under the home. They
        // are written after plain.png was taken; written earlier, they would have stamped that
        // picture as well and left nothing to compare.
        const QString program = home.filePath("Pixlo");
        QVERIFY(QDir().mkpath(program));
        QVERIFY(writeFile(program + "/pixlo-options.ini",
                          "[Output]\nSourceSize=true\n[Stamp]\nOn=true\nCorner=top-left\n"));
        const Outcome stamped =
            cli({"snap", "--type", "PNG", "--source", source, "stamped.png"}, home.path());
        QCOMPARE(stamped.status, 0);
        QCOMPARE(stamped.err, QString());
        const QImage before = readBack(home.filePath("plain.png"));
        const QImage after = readBack(home.filePath("stamped.png"));
        QCOMPARE(after.size(), QSize(643, 481));
        // Grows into the smallest rectangle that holds every pixel that differs. A single changed
        // pixel outside the stamp's corner stretches it and fails the limits below.
        QRect changed;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        QVERIFY(!changed.isEmpty());
        // right() and bottom() are the last column and row inside the rectangle. With whole-number
        // division the limits are 321 and 60, so the stamp has to lie within columns 0 to 320 and
        // rows 0 to 59. The check above is needed because an empty rectangle would pass this one.
        QVERIFY2(changed.right() < 643 / 2 && changed.bottom() < 481 / 8,
                 qPrintable(QString("%1 x %2").arg(changed.right()).arg(changed.bottom())));

        // A size given on the command line wins over the stored choice.
        QCOMPARE(
            cli({"snap", "--type", "PNG", "--size", "320x240", "--source", source, "small.png"},
                home.path())
                .status,
            0);
        QCOMPARE(readPicture(home.filePath("small.png")).size, QSize(320, 240));
    }

    void snapsToStandardOutput() {
        QTemporaryDir home;
        const Outcome outcome = cli({"snap", "--type", "PNG", "-"}, home.path());
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        // The bytes are decoded just as they came out of the pipe, so any text that the program
        // mixed into standard output ahead of the picture would break the reading.
        QBuffer buffer;
        buffer.setData(outcome.out);
        buffer.open(QIODevice::ReadOnly);
        const Picture picture = readPicture(&buffer);
        QCOMPARE(picture.format, QByteArray("png"));
        QCOMPARE(picture.size, QSize(320, 240));
        // Nothing visible is left in the home: neither a picture file nor the default program
        // directory.
        QCOMPARE(entries(home.path()), QStringList());
    }

    // Without FILE, under the naming in force in the program directory's
    // settings; the program directory is -d, else PIXLO_HOME, else ~/Pixlo.
    void snapsUnderTheNamingInForce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pixloHome"); // relative to the home; empty: unset
        QTest::addColumn<QString>("programDirectory");
        // PIXLO_HOME is set to another directory in this row, so it shows that -d wins over it.
        // The next rows drop one choice at a time until the default under the home is left.
        QTest::newRow("-d") << QStringList{"-d", "given"} << "other"
                            << "given";
        QTest::newRow("--directory=") << QStringList{"--directory=given"} << ""
                                      << "given";
        QTest::newRow("PIXLO_HOME") << QStringList() << "other"
                                    << "other";
        QTest::newRow("~/Pixlo") << QStringList() << ""
                                 << "Pixlo";
    }
    void snapsUnderTheNamingInForce() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pixloHome);
        QFETCH(QString, programDirectory);
        QTemporaryDir home;
        const QDir program(home.filePath(programDirectory));
        // Makes the program directory and its "out" in one step. The directory named by PIXLO_HOME
        // in the "-d" row is not made, since nothing should be written there.
        QVERIFY(program.mkpath(QStringLiteral("out")));
        StoredSettings settings;
        settings.fileType = QStringLiteral("JPG");
        settings.name = QStringLiteral("AB");
        settings.counter = QStringLiteral("5");
        settings.directory = QStringLiteral("out"); // relative to the program directory
        QVERIFY(writeSettings(program.path(), settings));
        const QByteArray ini = readFile(program.filePath(QStringLiteral("pixlo.ini")));
        // An earlier picture at the stored counter is kept; so is a link,
        // which is no picture and is replaced.
        const QString out = program.filePath(QStringLiteral("out"));
        QVERIFY(writeFile(out + QStringLiteral("/AB00005.JPG"), "earlier"));

        QMap<QString, QString> environment;
        if (!pixloHome.isEmpty())
            environment.insert(QStringLiteral("PIXLO_HOME"), home.filePath(pixloHome));
        // pixlo.ini keeps counter 5 throughout. The first snap finds AB00005.JPG taken and uses 6;
        // the second starts from 5 again, passes over 5 and 6, and uses 7.
        for (const QString &expected : {"AB00006.JPG", "AB00007.JPG"}) {
            const Outcome outcome = cli(QStringList{"snap"} + arguments, home.path(), environment);
            QCOMPARE(outcome.status, 0);
            QCOMPARE(outcome.err, QString());
            QCOMPARE(readPicture(out + QLatin1Char('/') + expected).size, QSize(320, 240));
        }
        QCOMPARE(entries(out), QStringList({"AB00005.JPG", "AB00006.JPG", "AB00007.JPG"}));
        QCOMPARE(readFile(out + QStringLiteral("/AB00005.JPG")), QByteArray("earlier"));
        // A snap does not store the counter it reached: the file has to be the same byte for byte
        // after two pictures.
        QCOMPARE(readFile(program.filePath(QStringLiteral("pixlo.ini"))), ini);
    }

    // Same Filename mode: the fixed name, replaced whole; a stored directory
    // that is not there gives way to the program directory, with a notice.
    void snapsUnderTheFixedName() {
        QTemporaryDir home;
        StoredSettings settings;
        settings.counterMode = false;
        settings.name = QStringLiteral("shot");
        settings.fileType = QStringLiteral("BMP");
        settings.directory = home.filePath(QStringLiteral("unmounted"));
        QVERIFY(writeSettings(home.path(), settings));
        // The stored name "shot" is expected in capitals. The earlier file has to stand under
        // exactly this name for the test to show that it is replaced.
        const QString file = home.filePath(QStringLiteral("SHOT.BMP"));
        QVERIFY(writeFile(file, "earlier"));

        const Outcome outcome = cli({"snap", "-d", home.path()}, home.path());
        // The missing directory costs one line on stderr that names it, but the snap still counts
        // as a success.
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.errLines().size(), 1);
        QVERIFY2(outcome.err.contains(settings.directory), qPrintable(outcome.err));
        QCOMPARE(readPicture(file).format, QByteArray("bmp"));
    }

    // Each option wins over pixlo.ini; --source wins over PIXLO_SOURCE.
    void overridesTheStoredSettings() {
        QTemporaryDir home;
        StoredSettings settings;
        settings.fileType = QStringLiteral("JPG");
        settings.snapWidth = 640;
        settings.snapHeight = 480;
        settings.jpegQuality = 40;
        QVERIFY(writeSettings(home.path(), settings));
        const QStringList fromDirectory{"snap", "-d", home.path()};
        // A still frame, so that only the quality tells two pictures apart.
        QVERIFY(
            cli(fromDirectory + QStringList{"--type", "PNG", "frame.png"}, home.path()).status ==
            0);
        // frame.png has to exist before this source is used. imagefreeze repeats the one decoded
        // frame, so every snap sees the same input.
        const QMap<QString, QString> still{
            {"PIXLO_SOURCE",
             "filesrc location=" + home.filePath("frame.png") + " ! decodebin ! imagefreeze"}};

        // No option is given here, so the size is the stored 640x480 and the quality the stored
        // 40, the lowest that --quality accepts. That makes this picture the small one in the
        // comparison below.
        QCOMPARE(cli(fromDirectory + QStringList{"stored.jpg"}, home.path(), still).status, 0);
        QCOMPARE(readPicture(home.filePath("stored.jpg")).size, QSize(640, 480));
        QCOMPARE(
            cli(fromDirectory + QStringList{"--quality", "100", "best.jpg"}, home.path(), still)
                .status,
            0);
        QVERIFY(readFile(home.filePath("best.jpg")).size() >
                readFile(home.filePath("stored.jpg")).size());

        // PIXLO_SOURCE names a file that does not exist, a source that would end in status 1.
        // Success therefore shows that --source was used, while the TGA type and the 500x375 size
        // show the same for the other two options.
        const Outcome outcome =
            cli(fromDirectory + QStringList{"--type", "TGA", "--size", "500x375", "--source",
                                            "videotestsrc", "other.tga"},
                home.path(), {{"PIXLO_SOURCE", "filesrc location=/nonexistent"}});
        QCOMPARE(outcome.status, 0);
        const Picture picture = readPicture(home.filePath("other.tga"));
        QCOMPARE(picture.format, QByteArray("tga"));
        QCOMPARE(picture.size, QSize(500, 375));
    }

    // A missing pixlo.ini means the defaults, silently; one that cannot be
    // read the defaults with a notice; a damaged one its lines up to the damage.
    void readsThePixloIniAsTheWindowDoes_data() {
        QTest::addColumn<QByteArray>("ini"); // "dir": a directory in its place
        QTest::addColumn<int>("notices");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("missing") << QByteArray() << 0 << QByteArray("pcx") << QSize(320, 240);
        // "dir" is no file content but a mark that makes the test create a directory called
        // pixlo.ini. An empty value likewise means that no file is written at all.
        QTest::newRow("a directory")
            << QByteArray("dir") << 1 << QByteArray("pcx") << QSize(320, 240);
        StoredSettings jpg;
        jpg.fileType = QStringLiteral("JPG");
        jpg.snapWidth = 500;
        jpg.snapHeight = 375;
        // Cuts the formatted text at the default name "PX_", then puts the name back with a
        // counter line that is no number. The type and the size stand before the cut, so the
        // picture is still expected as a 500x375 JPEG, with one notice about the rest. The search
        // relies on the default name containing "PX_".
        QByteArray damaged = formatSettings(jpg, kVersion);
        damaged.truncate(damaged.indexOf("PX_")); // ends before the name
        damaged += "PX_\r\nnot a counter";
        QTest::newRow("damaged") << damaged << 1 << QByteArray("jpeg") << QSize(500, 375);
        // Far larger than settings, with no line end in the part read.
        QTest::newRow("too large") << QByteArray(int(kMaxSettingsFileBytes) + 1, 'a') << 1
                                   << QByteArray("pcx") << QSize(320, 240);
    }
    void readsThePixloIniAsTheWindowDoes() {
        QFETCH(QByteArray, ini);
        QFETCH(int, notices);
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("pixlo.ini"));
        if (ini == "dir")
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("pixlo.ini")));
        else if (!ini.isEmpty())
            QVERIFY(writeFile(path, ini));
        const Outcome outcome = cli({"snap", "-d", home.path(), "picture"}, home.path());
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.errLines().size(), notices);
        // True for the "too large" row alone, which is one byte over the limit. The other rows
        // with a notice have only the number of lines checked.
        if (ini.size() > kMaxSettingsFileBytes)
            QVERIFY2(outcome.err.contains(QStringLiteral("larger than")), qPrintable(outcome.err));
        const Picture picture = readPicture(home.filePath(QStringLiteral("picture")));
        QCOMPARE(picture.format, format);
        QCOMPARE(picture.size, size);
        // The program has to leave even a damaged or oversized file as it found it. The first and
        // second rows have no file contents to compare.
        if (!ini.isEmpty() && ini != "dir")
            QCOMPARE(readFile(path), ini);
    }

    // One line on stderr naming the cause, the status, and no picture.
    void refusesBadInput_data() {
        // Status 2 stands for a command line that is refused as it is read, status 1 for a snap
        // that was tried and failed. The column "said" holds only a part of the message, so the
        // wording around it may change.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("no command") << QStringList() << 2 << "no command given";
        QTest::newRow("unknown command") << QStringList{"shoot"} << 2 << "unknown command 'shoot'";
        QTest::newRow("run with a FILE") << QStringList{"run", "a.pcx"} << 2 << "run takes no FILE";
        QTest::newRow("unknown option")
            << QStringList{"snap", "--bogus"} << 2 << "unknown option '--bogus'";
        QTest::newRow("no value") << QStringList{"snap", "--type"} << 2
                                  << "option '--type' needs a value";
        QTest::newRow("type") << QStringList{"snap", "--type", "GIF"} << 2
                              << "--type 'GIF' is not one of JPG, PCX, BMP, TGA, PNG";
        QTest::newRow("size") << QStringList{"snap", "--size=640x481"} << 2
                              << "--size '640x481' is not one of 320x240, 500x375, 640x480, "
                                 "800x600, 1500x1125";
        QTest::newRow("quality below") << QStringList{"snap", "--quality", "39"} << 2
                                       << "--quality '39' is not a whole number from 40 to 100";
        QTest::newRow("quality above")
            << QStringList{"snap", "--quality", "101"} << 2 << "--quality '101'";
        QTest::newRow("quality not a number")
            << QStringList{"snap", "--quality", "6o"} << 2 << "--quality '6o'";
        // The value is a single space: a source of nothing but blanks counts as no source.
        QTest::newRow("empty source") << QStringList{"snap", "--source", " "} << 2
                                      << "--source needs a GStreamer source description";
        QTest::newRow("two files") << QStringList{"snap", "a", "b"} << 2 << "'b' is one too many";
        QTest::newRow("name pattern with a directory")
            << QStringList{"snap", "--name-pattern", "../PX_%Y"} << 2
            << "--name-pattern '../PX_%Y' cannot be used: The pattern holds \"/\"";
        // Uses run and not snap, to show that the pattern is checked there too and that the
        // command ends at once without starting a run.
        QTest::newRow("name pattern with an unknown field")
            << QStringList{"run", "--name-pattern=PX_%q"} << 2 << "%q is not a field";
        QTest::newRow("source that fails")
            << QStringList{"snap", "--source", "filesrc location=/nonexistent ! decodebin",
                           "picture"}
            << 1 << "no picture was taken";
        QTest::newRow("source that is no pipeline")
            << QStringList{"snap", "--source", "no_such_element", "picture"} << 1
            << "no picture was taken";
        QTest::newRow("directory missing")
            << QStringList{"snap", "missing/picture"} << 1 << "cannot save";
        QTest::newRow("a directory at FILE") << QStringList{"snap", "taken"} << 1 << "cannot save";
    }
    void refusesBadInput() {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("taken")));
        // Listed after "taken" is made, so that the comparison at the end shows just what the
        // program added or removed. This catches a half-written picture as well as a whole one.
        const QStringList before = entries(home.path());
        const Outcome outcome = cli(arguments, home.path());
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.errLines().size(), 1);
        QVERIFY2(outcome.err.startsWith(QStringLiteral("pixlo-cli: ")), qPrintable(outcome.err));
        QVERIFY2(outcome.err.contains(said), qPrintable(outcome.err));
        QCOMPARE(outcome.out, QByteArray());
        QCOMPARE(entries(home.path()), before);
    }

    // At the counter's last number, with its picture there, nothing is replaced.
    void refusesWhenTheCounterIsUsedUp() {
        QTemporaryDir home;
        StoredSettings settings;
        // The counter has five digits, so 99999 has no successor. Where
        // snapsUnderTheNamingInForce() moves on to the next free number, the snap here has to give
        // up and leave the earlier picture alone.
        settings.counter = QStringLiteral("99999");
        QVERIFY(writeSettings(home.path(), settings));
        QVERIFY(writeFile(home.filePath(QStringLiteral("PX_99999.PCX")), "earlier"));
        const Outcome outcome = cli({"snap", "-d", home.path()}, home.path());
        QCOMPARE(outcome.status, 1);
        QCOMPARE(outcome.errLines().size(), 1);
        QVERIFY2(outcome.err.contains(QStringLiteral("the counter has reached 99999")),
                 qPrintable(outcome.err));
        QCOMPARE(readFile(home.filePath(QStringLiteral("PX_99999.PCX"))), QByteArray("earlier"));
    }

    // A display named but not there, or a platform that needs one, changes nothing.
    void needsNoDisplay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("DISPLAY with no server") << "DISPLAY"
                                                << ":97";
        QTest::newRow("QT_QPA_PLATFORM=xcb") << "QT_QPA_PLATFORM"
                                             << "xcb";
        QTest::newRow("WAYLAND_DISPLAY with no server") << "WAYLAND_DISPLAY"
                                                        << "wayland-97";
    }
    void needsNoDisplay() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QTemporaryDir home;
        // run() strips the display variables and then inserts this map, so the row's variable is
        // the one display setting that the program sees. The row with an empty name runs with none
        // of them.
        QMap<QString, QString> environment;
        if (!name.isEmpty())
            environment.insert(name, value);
        const Outcome outcome = cli({"snap", "picture"}, home.path(), environment);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        QCOMPARE(readPicture(home.filePath(QStringLiteral("picture"))).format, QByteArray("pcx"));
    }

    void answersHelpAndVersion_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("said");
        QTest::newRow("--help") << "--help"
                                << "Usage: pixlo-cli snap";
        QTest::newRow("-h") << "-h"
                            << "PIXLO_HOME";
        QTest::newRow("--version") << "--version"
                                   << "pixlo-cli 2.08\n";
        QTest::newRow("-v") << "-v"
                            << "pixlo-cli 2.08\n";
    }
    void answersHelpAndVersion() {
        QFETCH(QString, option);
        QFETCH(QString, said);
        QTemporaryDir home;
        // "--type GIF" alone is refused with status 2. Placed before the option, it shows that
        // help and version are answered even when the rest of the command line is wrong.
        const Outcome outcome = cli({"snap", "--type", "GIF", option}, home.path());
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.err, QString());
        QVERIFY2(QString::fromLocal8Bit(outcome.out).contains(said), outcome.out.constData());
        QCOMPARE(entries(home.path()), QStringList());
    }

    // A Pixlo running in the program directory takes counter numbers of its
    // own: a snap under the name in force waits for no race and is refused;
    // one to a file of its own goes ahead.
    void keepsOutOfARunningPixlosDirectory() {
        QTemporaryDir home;
        // The claim is held by the test's own process and has to last through both snaps, so the
        // object lives until the end of the function.
        SingleInstance running(home.path());
        QCOMPARE(running.claim(), SingleInstance::Claim::Held);
        const Outcome refused = cli({"snap", "-d", home.path()}, home.path());
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.errLines().size(), 1);
        QVERIFY2(refused.err.contains(QStringLiteral("already running")), qPrintable(refused.err));
        // The lock file is the claim made above; beside it the refused snap left nothing.
        QCOMPARE(entries(home.path()), QStringList{SingleInstance::lockFileName()});

        const Outcome toFile = cli({"snap", "-d", home.path(), "door.pcx"}, home.path());
        QCOMPARE(toFile.status, 0);
        QCOMPARE(readPicture(home.filePath(QStringLiteral("door.pcx"))).size, QSize(320, 240));
    }

    // The stored automatic run with no window: a picture a second under the
    // counter's names, each logged, the counter kept by Auto Save; SIGTERM
    // ends it with its status, the save under way finished and nothing
    // half written left behind.
    void runTakesPicturesUntilSignalled() {
        QTemporaryDir home;
        StoredSettings settings;
        settings.interval = QStringLiteral("1");
        settings.autoSave = true;
        settings.name = QStringLiteral("RUN");
        QVERIFY(writeSettings(home.path(), settings));
        QString error;
        // The log is off unless asked for, and the loop below looks for a line for each picture.
        // This is written before the start, because the program runs in a process of its own and
        // reads the option from the file.
        QVERIFY2(ExtraOptions(home.path() + QLatin1Char('/')).setWriteLogFile(true, &error),
                 qPrintable(error));

        // Declared after the temporary home and so destroyed before it: if a check fails, the
        // program is killed before its directory is removed.
        const auto run =
            startProgram(QStringLiteral("pixlo-cli"), {"run", "-d", home.path()}, home.path());
        QVERIFY(run->waitForStarted(kRunTimeoutMs));
        // Counting starts at 00000, so this is the third picture. Waiting for it shows that the
        // run goes on by itself and moves the counter, which a single picture would not.
        const QString third = home.filePath(QStringLiteral("RUN00002.PCX"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(third), kRunTimeoutMs);
        run->terminate();
        QVERIFY(run->waitForFinished(kRunTimeoutMs));
        QCOMPARE(run->exitStatus(), QProcess::NormalExit);
        // The shell's convention for a program ended by a signal, here 128 + 15 = 143, though the
        // program has to get there by a normal exit, as the line above checks.
        QCOMPARE(run->exitCode(), 128 + SIGTERM);

        QStringList pictures = QDir(home.path()).entryList({"RUN*.PCX"}, QDir::Files, QDir::Name);
        // More than three is allowed, since the run may save another picture between the
        // appearance of the third and the signal.
        QVERIFY(pictures.size() >= 3);
        const QString log = QString::fromUtf8(readFile(home.filePath(QStringLiteral("pixlo.log"))));
        // The list is sorted by name, so picture i must carry number i, for example RUN00002.PCX
        // at i = 2. A gap or a number used out of turn fails here.
        for (int i = 0; i < pictures.size(); ++i) {
            QCOMPARE(pictures[i], QStringLiteral("RUN%1.PCX").arg(i, 5, 10, QLatin1Char('0')));
            QCOMPARE(readPicture(home.filePath(pictures[i])).size, QSize(320, 240));
            QVERIFY2(log.contains(QStringLiteral("saved ") + home.filePath(pictures[i])),
                     qPrintable(log));
        }
        // Nothing else: no temporary file, the lock let go.
        QCOMPARE(entries(home.path()).size(), pictures.size() + 3);
        // The three entries counted besides the pictures are pixlo.ini, pixlo-options.ini and
        // pixlo.log. The lock is checked by name too, so that a failure says which file stayed.
        QVERIFY(!QFileInfo::exists(home.filePath(SingleInstance::lockFileName())));
        const QByteArray ini = readFile(home.filePath(QStringLiteral("pixlo.ini")));
        // The stored counter is the next number to use: after pictures 0 to 2 it is 3. It may be
        // written as "3" or "00003", and the line ends on both sides keep the digits from matching
        // inside a longer value.
        QVERIFY2(ini.contains(QStringLiteral("\r\n%1\r\n").arg(pictures.size()).toLatin1()) ||
                     ini.contains(QStringLiteral("\r\n%1\r\n")
                                      .arg(pictures.size(), 5, 10, QLatin1Char('0'))
                                      .toLatin1()),
                 ini.constData());
    }

    // A stored start time alone waits for its minute: the run says so and
    // takes no picture before it; SIGTERM ends the wait.
    void runWaitsForTheStoredStartTime() {
        QTemporaryDir home;
        StoredSettings settings;
        settings.interval = QStringLiteral("1");
        // Twelve hours from now: never the minute of the test.
        settings.aeStart =
            QTime::currentTime().addSecs(12 * 3600).toString(QStringLiteral("hh:mm"));
        QVERIFY(writeSettings(home.path(), settings));
        const auto run =
            startProgram(QStringLiteral("pixlo-cli"), {"run", "-d", home.path()}, home.path());
        QVERIFY(run->waitForStarted(kRunTimeoutMs));
        QString err;
        // The macro evaluates this expression again and again, and each reading empties the pipe.
        // The pieces are collected in err so that a message arriving in two parts is still found.
        QTRY_VERIFY_WITH_TIMEOUT(
            (err += QString::fromLocal8Bit(run->readAllStandardError()))
                .contains(QStringLiteral("waiting for the start time ") + settings.aeStart),
            kRunTimeoutMs);
        run->terminate();
        QVERIFY(run->waitForFinished(kRunTimeoutMs));
        QCOMPARE(run->exitCode(), 128 + SIGTERM);
        // Looks for the default name "PX_", as these settings store no name of their own.
        QVERIFY(QDir(home.path()).entryList({"PX_*"}, QDir::Files).isEmpty());
    }

    // Names from the date and time: two snaps of one second get two names,
    // the second with a suffix, and a picture already there is kept.
    void snapsUnderDateAndTimeNames() {
        QTemporaryDir home;
        QVERIFY(writeFile(home.filePath(QStringLiteral("SHOT.PCX")), "earlier"));
        // The pattern "SHOT" has no field, so every snap asks for the same name and the clash does
        // not depend on the clock. SHOT.PCX is taken, so the first snap gets _2 and the second _3.
        for (const char *expected : {"SHOT_2.PCX", "SHOT_3.PCX"}) {
            const Outcome outcome =
                cli({"snap", "-d", home.path(), "--name-pattern", "SHOT"}, home.path());
            QCOMPARE(outcome.status, 0);
            QCOMPARE(outcome.err, QString());
            QCOMPARE(readPicture(home.filePath(QLatin1String(expected))).size, QSize(320, 240));
        }
        QCOMPARE(readFile(home.filePath(QStringLiteral("SHOT.PCX"))), QByteArray("earlier"));
        // Eight digits of date, a hyphen and six digits of time are expected. The test looks at
        // the shape alone, because the exact second cannot be known beforehand.
        const Outcome dated =
            cli({"snap", "-d", home.path(), "--name-pattern", "D%Y%m%d-%H%M%S"}, home.path());
        QCOMPARE(dated.status, 0);
        const QStringList datedFiles = QDir(home.path()).entryList({"D*.PCX"}, QDir::Files);
        QCOMPARE(datedFiles.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^D\\d{8}-\\d{6}\\.PCX$"))
                     .match(datedFiles.first())
                     .hasMatch(),
                 qPrintable(datedFiles.first()));
    }

    // pixlo-cli run takes the stored date and time names: at interval 1 the
    // pictures of one year share the pattern's name and each gets its own
    // file, logged under it; the counter is left as it was.
    void runUsesTheStoredDateTimeNames() {
        QTemporaryDir home;
        StoredSettings settings;
        settings.interval = QStringLiteral("1");
        // Differs from the pattern "R%Y" so that a picture named by the counter can be told apart:
        // it would begin with RUN, and none may be there at the end.
        settings.name = QStringLiteral("RUN");
        QVERIFY(writeSettings(home.path(), settings));
        ExtraOptions options(home.path() + QLatin1Char('/'));
        QString error;
        QVERIFY2(options.setValues({{QStringLiteral("Log/WriteLogFile"), true},
                                    {QStringLiteral("Names/DateTime"), true},
                                    {QStringLiteral("Names/Pattern"), QStringLiteral("R%Y")}},
                                   &error),
                 qPrintable(error));

        const auto run =
            startProgram(QStringLiteral("pixlo-cli"), {"run", "-d", home.path()}, home.path());
        QVERIFY(run->waitForStarted(kRunTimeoutMs));
        // The suffix _2 appears once a second picture wants the name that the first one has, so
        // this waits for two pictures of the same year.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(home.path()).entryList({"R*_2.PCX"}, QDir::Files).size() == 1,
                                 kRunTimeoutMs);
        run->terminate();
        QVERIFY(run->waitForFinished(kRunTimeoutMs));
        QCOMPARE(run->exitCode(), 128 + SIGTERM);

        const QStringList pictures = QDir(home.path()).entryList({"R*.PCX"}, QDir::Files);
        QVERIFY(pictures.size() >= 2);
        QVERIFY(QDir(home.path()).entryList({"RUN*"}, QDir::Files).isEmpty());
        const QString log = QString::fromUtf8(readFile(home.filePath(QStringLiteral("pixlo.log"))));
        // Matches the plain name of the first picture, R and a four-digit year, and the same name
        // with _2, _3 and so on for the later ones.
        const QRegularExpression name(QStringLiteral("^R\\d{4}(_\\d+)?\\.PCX$"));
        for (const QString &picture : pictures) {
            QVERIFY2(name.match(picture).hasMatch(), qPrintable(picture));
            QCOMPARE(readPicture(home.filePath(picture)).size, QSize(320, 240));
            QVERIFY2(log.contains(QStringLiteral("saved ") + home.filePath(picture)),
                     qPrintable(log));
        }
    }

    // pixlo-cli run and pixlo never run in one directory at once: with a run
    // going, a second run and the window's program are refused in one line.
    void runKeepsOthersOut_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("pixlo-cli run") << "pixlo-cli" << QStringList{"run"};
        QTest::newRow("pixlo") << "pixlo" << QStringList{};
    }
    void runKeepsOthersOut() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        StoredSettings settings;
        settings.interval = QStringLiteral("1");
        QVERIFY(writeSettings(home.path(), settings));
        const auto first =
            startProgram(QStringLiteral("pixlo-cli"), {"run", "-d", home.path()}, home.path());
        // Once the first picture is there, the first run is at work in the directory, so the
        // program started next is certain to be the latecomer.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home.filePath(QStringLiteral("PX_00000.PCX"))),
                                 kRunTimeoutMs);
        // The window's program needs some Qt platform, and run() has taken the display variables
        // away; "offscreen" lets it start far enough to be refused for the lock and not for a
        // missing display.
        const Outcome second = run(program, arguments << "-d" << home.path(), home.path(),
                                   {{"QT_QPA_PLATFORM", "offscreen"}});
        first->terminate();
        QVERIFY(first->waitForFinished(kRunTimeoutMs));
        QCOMPARE(second.status, 1);
        QVERIFY2(second.err.contains(QStringLiteral("already running")), qPrintable(second.err));
    }

    // Help or a version that cannot be written (a full disk) is an error.
    void unwrittenHelpIsAnError_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("--help") << "--help";
        QTest::newRow("--version") << "--version";
    }
    void unwrittenHelpIsAnError() {
        QFETCH(QString, option);
        // Every write to /dev/full fails as if the disk were full. The device is not there on
        // every system, hence the skip.
        if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
            QSKIP("No /dev/full on this system.");
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        // Started without run(), which reads standard output through a pipe; here it has to go to
        // the device. Standard error is still read back for the message.
        process.start(buildDir() + QStringLiteral("/pixlo-cli"), {option});
        QVERIFY(process.waitForFinished(kRunTimeoutMs));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // Counts line ends, so the message has to be a single line that is properly ended.
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        QVERIFY2(err.startsWith(QStringLiteral("pixlo-cli: cannot write the ")), qPrintable(err));
    }

    // The same still frame and pixlo.ini give the same bytes from the window's
    // program (its automatic run) and from pixlo-cli.
    void snapsTheSameBytesAsTheWindow_data() {
        QTest::addColumn<StoredSettings>("settings");
        // Sets the picture adjustments away from zero along with the quality and the size, so
        // equal bytes mean that both programs apply them alike. The other row does the same for
        // reduced colour depth and black and white.
        StoredSettings adjusted;
        adjusted.fileType = QStringLiteral("JPG");
        adjusted.jpegQuality = 83;
        adjusted.snapWidth = 500;
        adjusted.snapHeight = 375;
        adjusted.stillVideo = true;
        adjusted.brightness = 12;
        adjusted.contrast = -8;
        adjusted.hue = 5;
        adjusted.red = 20;
        QTest::newRow("JPG, adjusted") << adjusted;
        StoredSettings indexed;
        indexed.fileType = QStringLiteral("PCX");
        indexed.snapWidth = 640;
        indexed.snapHeight = 480;
        indexed.colorDepth = 8;
        indexed.colorMode = false;
        QTest::newRow("PCX, 8 bit, black and white") << indexed;
    }
    void snapsTheSameBytesAsTheWindow() {
        QFETCH(StoredSettings, settings);
        // init() checks for pixlo-cli alone, so a build without the window's program skips just
        // this test.
        if (!QFileInfo(buildDir() + QStringLiteral("/pixlo")).isExecutable())
            QSKIP("The window's program is not built.");
        QTemporaryDir home;
        // PNG keeps the frame without loss. Its 800x600 is neither of the sizes in the rows, so
        // both programs also have to scale it in the same way.
        QVERIFY(
            cli({"snap", "--type", "PNG", "--size", "800x600", "frame.png"}, home.path()).status ==
            0);
        const QMap<QString, QString> still{
            {"PIXLO_SOURCE",
             "filesrc location=" + home.filePath("frame.png") + " ! decodebin ! imagefreeze"}};

        // With startOnLoad the window's program begins its automatic run without anyone at the
        // window, and interval 1 brings the first picture soon. It saves in a directory of its
        // own, apart from the pictures taken later.
        settings.startOnLoad = true;
        settings.interval = QStringLiteral("1");
        settings.directory = home.filePath(QStringLiteral("window"));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("window")));
        QVERIFY(writeSettings(home.path(), settings));
        const QString type = settings.fileType;
        const QString windowPicture = home.filePath("window/PX_00000." + type);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The map holds a single entry, so first() is the frozen frame's source, the same one that
        // the two pixlo-cli programs get below.
        env.insert(QStringLiteral("PIXLO_SOURCE"), still.first());
        QProcess window;
        window.setProcessEnvironment(env);
        window.setWorkingDirectory(home.path());
        window.setProcessChannelMode(QProcess::ForwardedChannels);
        window.start(buildDir() + QStringLiteral("/pixlo"), {QStringLiteral("-d"), home.path()});
        QVERIFY(window.waitForStarted(kRunTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(windowPicture), kRunTimeoutMs);
        window.kill(); // an automatic run is going: Exit would not end it
        window.waitForFinished(kRunTimeoutMs);

        const Outcome outcome = cli({"snap", "-d", home.path(), "cli." + type}, home.path(), still);
        QCOMPARE(outcome.status, 0);
        const QByteArray fromWindow = readFile(windowPicture);
        // Two files that could not be read would both give empty bytes and compare equal, so the
        // window's picture is checked before the comparisons.
        QVERIFY(!fromWindow.isEmpty());
        QVERIFY(readFile(home.filePath("cli." + type)) == fromWindow);

        // The automatic run with no window, from the same settings.
        settings.directory = home.filePath(QStringLiteral("run"));
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("run")));
        // Rewriting the whole file also puts the counter back to its start, whatever the window's
        // run stored there, so that the first picture is PX_00000 again.
        QVERIFY(writeSettings(home.path(), settings));
        const auto run = startProgram(QStringLiteral("pixlo-cli"), {"run", "-d", home.path()},
                                      home.path(), still);
        const QString runPicture = home.filePath("run/PX_00000." + type);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(runPicture), kRunTimeoutMs);
        run->terminate();
        QVERIFY(run->waitForFinished(kRunTimeoutMs));
        QVERIFY(readFile(runPicture) == fromWindow);
    }
};

// Gives the test a QCoreApplication and no GUI application, so the test program itself can run
// where there is no display, like the program it starts.
QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
