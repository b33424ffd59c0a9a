// pixlo-cli video as built: its command line, the video it makes, the
// pictures it leaves out, and that a failure or a signal leaves no video.

#include "device/picture_writer.h"
#include "test_pictures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace pixlo;

namespace {

// Holds what a finished run left behind. The status stays -1 when the program did not start, hung
// or crashed, so none of the tests' expected codes 0, 1 and 2 can match such a run.
struct Outcome {
    int status = -1;
    QStringList errLines;
};

QString program() {
    return qEnvironmentVariable("PIXLO_BUILD_DIR") + QStringLiteral("/pixlo-cli");
}

// Starts the program and returns at once. Most tests go through videoIn, but help needs the
// standard output and terminatedLeavesNoVideo a running process, so those two call this directly.
// The pictures and the video are named relative to the directory, which keeps the expected
// messages free of temporary paths.
void startIn(QProcess &process, const QString &directory, const QStringList &arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these the program cannot lean on the desktop session of whoever runs the tests.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(directory);
    process.start(program(), QStringList{"video"} + arguments);
}

// Runs the program to its end and gathers its exit code and its lines on standard error.
Outcome videoIn(const QString &directory, const QStringList &arguments) {
    QProcess process;
    startIn(process, directory, arguments);
    Outcome outcome;
    // This is false for a program that never started as well as for one still busy after two
    // minutes. Waiting again after the kill lets the child end before the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // An exit code means something for a normal exit alone; after a crash the -1 is kept.
    if (process.exitStatus() == QProcess::NormalExit)
        outcome.status = process.exitCode();
    // The text after the last newline comes out of split as an empty string, so empty parts are
    // dropped; otherwise a one-line message would count as two lines.
    for (const QString &line : QString::fromLocal8Bit(process.readAllStandardError()).split('\n')) {
        // OpenH264 says something of its own at the end of every stream.
        if (!line.isEmpty() && !line.startsWith("[OpenH264]"))
            outcome.errLines << line;
    }
    return outcome;
}

// Writes a 4:3 picture at quality 80: width 64 gives 64x48, width 640 gives 640x480.
void writeJpeg(const QString &path, int width = 64) {
    QString error;
    QVERIFY2(writePicture(test::noisyPicture(width, width * 3 / 4), path, "JPG", 80, &error),
             qPrintable(error));
}

} // namespace

class CliVideoTest : public QObject {
    Q_OBJECT
private slots:
    // A skip here skips all the tests of the class, so a missing program is told once and not as a
    // row of failures.
    void initTestCase() {
        if (!QFile::exists(program()))
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory");
    }

    // Each cause is the text between the program's name and the hint to --help. The pictures named
    // here do not exist, so the expected causes also show that the command line is judged before
    // any picture is opened.
    void refusedCommandLines_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no output") << QStringList{} << "no OUTPUT given";
        QTest::newRow("no picture") << QStringList{"v.webm"} << "no PICTURE given";
        // 0 and 61 lie just outside the range at either end. The second row writes the option with
        // an equals sign, so both spellings are covered.
        QTest::newRow("frame rate 0") << QStringList{"--fps", "0", "v.webm", "a.JPG"}
                                      << "--fps '0' is not a whole number from 1 to 60";
        QTest::newRow("frame rate 61") << QStringList{"--fps=61", "v.webm", "a.JPG"}
                                       << "--fps '61' is not a whole number from 1 to 60";
        QTest::newRow("format") << QStringList{"--format", "avi", "v.webm", "a.JPG"}
                                << "--format 'avi' is not one of webm-vp9, webm-vp8, mp4";
        QTest::newRow("size") << QStringList{"--size", "8x8", "v.webm", "a.JPG"}
                              << "--size '8x8' is not WIDTHxHEIGHT from 16x16 to 7680x4320";
        QTest::newRow("folder without pattern")
            << QStringList{"--from", ".", "v.webm"} << "--from and --pattern go together";
        QTest::newRow("folder and pictures")
            << QStringList{"--from", ".", "--pattern", "*.JPG", "v.webm", "a.JPG"}
            << "pictures are named either one by one or by --from and --pattern, not both";
        QTest::newRow("unknown option")
            << QStringList{"--speed", "2", "v.webm", "a.JPG"} << "unknown option '--speed'";
        // The option stands after the output and the picture, so this also checks that options are
        // recognised there.
        QTest::newRow("value missing")
            << QStringList{"v.webm", "a.JPG", "--fps"} << "option '--fps' needs a value";
    }
    void refusedCommandLines() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const Outcome outcome = videoIn(dir.path(), arguments);
        // A refused command line gives 2; a job that was accepted and then failed gives 1, as
        // failuresLeaveNoVideo expects.
        QCOMPARE(outcome.status, 2);
        // The whole list is compared: one line, and nothing before or after it.
        QCOMPARE(outcome.errLines,
                 QStringList{"pixlo-cli: " + cause + "; see pixlo-cli video --help"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    void help() {
        QTemporaryDir dir;
        QProcess process;
        startIn(process, dir.path(), {"--help"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        // Help that was asked for goes to standard output, which videoIn does not keep.
        QVERIFY(process.readAllStandardOutput().startsWith(
            "Usage: pixlo-cli video [OPTION]... OUTPUT PICTURE..."));
    }

    // Pictures named one by one, or a folder and pattern; an unreadable
    // picture is left out with one line, the video still made; a link is
    // never followed (and a pattern never takes one).
    void videosMade_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("errLines");
        // The link is named outright here, so leaving it out is reported. PX_00004.JPG is not
        // named and causes no line.
        QTest::newRow("pictures named")
            << QStringList{"--fps", "2", "out.webm", "PX_00001.JPG", "PX_00002.JPG", "PX_00003.JPG"}
            << QStringList{"pixlo-cli: left out PX_00002.JPG: it is a symbolic link, which is "
                           "not followed"};
        // The pattern fits all four names. The link PX_00002.JPG is passed over without a word,
        // and the unreadable PX_00004.JPG gets the one line. Its reason is left open, as just the
        // start of each line is compared.
        QTest::newRow("folder and pattern, MP4")
            << QStringList{"--format", "mp4",       "--size",   "320x240", "--from",
                           ".",        "--pattern", "PX_*.JPG", "out.mp4"}
            << QStringList{"pixlo-cli: left out PX_00004.JPG: "};
    }
    void videosMade() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, errLines);
        QTemporaryDir dir;
        writeJpeg(dir.filePath("PX_00001.JPG"));
        writeJpeg(dir.filePath("PX_00003.JPG"));
        // The link leads to a good picture, so being a link is the one reason to leave it out.
        QVERIFY(QFile::link(dir.filePath("PX_00001.JPG"), dir.filePath("PX_00002.JPG")));
        QFile broken(dir.filePath("PX_00004.JPG"));
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("no picture") > 0);
        broken.close();
        const Outcome outcome = videoIn(dir.path(), arguments);
        // Whether H.264 can be encoded depends on the machine, so the MP4 row is skipped there,
        // not failed. value(0) gives an empty string when there are no lines, where an index would
        // be out of range.
        if (arguments.contains("mp4") && outcome.status == 1 &&
            outcome.errLines.value(0).contains("no encoder"))
            QSKIP("no H.264 encoder on this machine");
        // The sizes must agree before the loop, which uses the same index in both lists.
        QCOMPARE(outcome.errLines.size(), errLines.size());
        for (int i = 0; i < errLines.size(); ++i)
            QVERIFY2(outcome.errLines[i].startsWith(errLines[i]), qPrintable(outcome.errLines[i]));
        QCOMPARE(outcome.status, 0);
        // QFileInfo gives size 0 for a file that does not exist, so this covers a missing video
        // and an empty one.
        QVERIFY(QFileInfo(dir.filePath(arguments.contains("mp4") ? "out.mp4" : "out.webm")).size() >
                0);
    }

    void failuresLeaveNoVideo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing matches")
            << QStringList{"--from", ".", "--pattern", "*.PNG", "v.webm"} << "no picture in";
        QTest::newRow("a directory at the output")
            << QStringList{"taken", "a.JPG"} << "cannot be written";
        QTest::newRow("no picture readable")
            << QStringList{"v.webm", "missing.JPG"} << "none of the 1 pictures can be read";
    }
    void failuresLeaveNoVideo() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        writeJpeg(dir.filePath("a.JPG"));
        // The directory is not empty, so it cannot simply be removed or replaced to make room for
        // the video.
        QVERIFY(QDir(dir.path()).mkpath("taken/inside"));
        const Outcome outcome = videoIn(dir.path(), arguments);
        QCOMPARE(outcome.status, 1);
        // The message that ends the job comes last; lines about pictures left out may stand before
        // it.
        QVERIFY2(outcome.errLines.last().contains(message),
                 qPrintable(outcome.errLines.join('\n')));
        // Hidden entries are listed too, so a half-written file under a dot name would be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 (QStringList{"a.JPG", "taken"}));
    }

    // SIGTERM while the video is written: 143, and no video.
    // A JPEG cut short is still decoded (grey where the data ends), and the
    // decoder's warning names it.
    void truncatedJpegIsNamed() {
        QTemporaryDir dir;
        writeJpeg(dir.filePath("PX_00001.JPG"));
        writeJpeg(dir.filePath("PX_00002.JPG"));
        QFile cut(dir.filePath("PX_00002.JPG"));
        // Half of the bytes keeps the start of the JPEG, which the decoder needs to make a picture
        // at all.
        QVERIFY(cut.resize(cut.size() / 2));
        const Outcome outcome = videoIn(dir.path(), {"out.webm", "PX_00001.JPG", "PX_00002.JPG"});
        QCOMPARE(outcome.status, 0);
        QVERIFY(!outcome.errLines.isEmpty());
        // The whole picture PX_00001.JPG must give no line, so a warning put down to the wrong
        // file fails here.
        for (const QString &line : outcome.errLines)
            QVERIFY2(line.startsWith("pixlo-cli: PX_00002.JPG: "), qPrintable(line));
    }

    void terminatedLeavesNoVideo() {
        QTemporaryDir dir;
        // Three thousand frames of 640x480 keep the program at work long enough for the signal to
        // arrive before the video is done.
        writeJpeg(dir.filePath("a.JPG"), 640);
        QStringList arguments{"v.webm"};
        for (int i = 0; i < 3000; ++i)
            arguments << "a.JPG";
        QProcess process;
        startIn(process, dir.path(), arguments);
        QVERIFY(process.waitForStarted());
        // The video's file without a name is open: the signals are heard.
        const QString fds = QString("/proc/%1/fd").arg(process.processId());
        // Linux shows an open file that has no name as a link in /proc/PID/fd whose target ends in
        // "(deleted)". Such links lead nowhere, and QDir lists broken links only with
        // QDir::System. The kernel gives resolved paths, hence canonicalPath for a temporary
        // directory reached through a link.
        const auto writing = [&] {
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::System | QDir::Files)) {
                if (fd.symLinkTarget().startsWith(QDir(dir.path()).canonicalPath()) &&
                    fd.symLinkTarget().endsWith("(deleted)"))
                    return true;
            }
            return false;
        };
        // Polls until the file is seen. A signal sent at a fixed delay could come before the
        // program has begun to write.
        QTRY_VERIFY_WITH_TIMEOUT(writing(), 30000);
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(60000));
        // A process killed by the signal itself would be a CrashExit. NormalExit shows that the
        // program caught SIGTERM and ended by itself, with 128 + 15 = 143.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + SIGTERM);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{"a.JPG"});
    }
};

QTEST_GUILESS_MAIN(CliVideoTest)
#include "tst_cli_video.moc"
