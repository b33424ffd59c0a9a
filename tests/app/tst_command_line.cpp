/*
 * Checks the command line at two levels. run() calls handleCommandLine() in process with string
 * streams, so that status, output and error text can be compared directly. The builtProgram tests
 * start the real executable and look at its exit code, its error stream and the files it leaves,
 * and skip themselves when there is no executable. An empty status means that startup goes on, 0
 * that help or version was answered and 2 that the arguments were refused; the built program adds
 * 1 for a directory, display or output it cannot use.
 */
#include "app/command_line.h"
#include "windows/about_box.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace pixlo;

namespace {

struct Outcome {
    std::optional<int> status;
    QString out, err;
};

// Puts the program name in front, as in argv[0], so that a test lists the arguments proper. A null
// `directory` is handed on as it is.
Outcome run(const QStringList &arguments, QString *directory = nullptr) {
    Outcome outcome;
    // On a string QTextStream appends straight to it, so nothing has to be flushed before outcome
    // is returned.
    QTextStream out(&outcome.out), err(&outcome.err);
    outcome.status =
        handleCommandLine(QStringList{QStringLiteral("pixlo")} + arguments, out, err, directory);
    return outcome;
}

// The built program started in `workingDirectory` with `arguments`, HOME and
// PIXLO_HOME as given (unset when empty), on the test source.
struct Started {
    QProcess process;
    Started(const QString &workingDirectory, const QStringList &arguments, const QString &home,
            const QString &pixloHome) {
        // Starts from the tester's own environment, which the program may need to find its
        // libraries, and overrides what would make the result depend on the machine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        environment.insert(QStringLiteral("HOME"), home);
        // Taken out first, so that a PIXLO_HOME set in the tester's shell cannot reach the program
        // when the row wants it unset.
        environment.remove(QStringLiteral("PIXLO_HOME"));
        if (!pixloHome.isEmpty())
            environment.insert(QStringLiteral("PIXLO_HOME"), pixloHome);
        // Environment and working directory take effect at start(), so both have to be set before
        // it.
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.start(qEnvironmentVariable("PIXLO_BUILD_DIR") + QStringLiteral("/pixlo"),
                      arguments);
    }
    // A failed check returns early from the test, so the program is ended here. Waiting after the
    // kill lets it be gone before QProcess is destroyed and before the temporary directory,
    // declared earlier in the tests, is removed.
    ~Started() {
        process.kill();
        process.waitForFinished();
    }
};

// With PIXLO_BUILD_DIR unset this gives "/pixlo", which the isExecutable() checks in the tests
// normally turn into a skip.
QString builtProgram() {
    return qEnvironmentVariable("PIXLO_BUILD_DIR") + QStringLiteral("/pixlo");
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data has set up;
// QFETCH reads the row's columns by name.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void helpNamesTheEnvironmentAndTheDirectory_data() {
        QTest::addColumn<QString>("option");
        QTest::newRow("long") << "--help";
        QTest::newRow("short") << "-h";
    }
    void helpNamesTheEnvironmentAndTheDirectory() {
        QFETCH(QString, option);
        const Outcome outcome = run({option});
        QCOMPARE(outcome.status, std::optional<int>(0));
        QVERIFY(outcome.err.isEmpty());
        for (const char *named : {"Usage: pixlo", "PIXLO_SOURCE", "PIXLO_HOME", "Program directory",
                                  "pixlo.ini", "pixlo.log"})
            QVERIFY2(outcome.out.contains(QLatin1String(named)), named);
    }

    // The version is the one the About box shows.
    void versionIsTheAboutBoxOne() {
        const Outcome outcome = run({QStringLiteral("--version")});
        QCOMPARE(outcome.status, std::optional<int>(0));
        AboutBox about;
        QCOMPARE(QStringLiteral("version ") + programVersion(), about.versionCaption());
        QCOMPARE(outcome.out, QStringLiteral("pixlo %1\n").arg(programVersion()));
    }

    // `cause` is a part of the message, not all of it. The offending argument has to come last in
    // each row, because the test looks for arguments.last() in the error text.
    void refusedWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("cause");
        QTest::newRow("unknown option")
            << QStringList{"--fullscreen"} << "unknown option '--fullscreen'";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "unknown option '-x'";
        QTest::newRow("an argument") << QStringList{"picture.jpg"} << "unknown argument";
        QTest::newRow("after a good one")
            << QStringList{"-style", "Fusion", "--bogus"} << "unknown option";
        QTest::newRow("directory without its value") << QStringList{"-d"} << "needs a directory";
        QTest::newRow("long directory without its value")
            << QStringList{"-style", "Fusion", "--directory"} << "needs a directory";
        QTest::newRow("empty directory") << QStringList{"--directory="} << "needs a directory";
        // Qt's own options that take a value are named as such without one.
        for (const char *option : {"-platform", "-display", "-style", "-qwindowgeometry",
                                   "-qwindowtitle", "--platform", "-stylesheet"}) {
            // The option serves as row name and in the expected text: "-style" gives "option
            // '-style' needs a value".
            QTest::newRow(option) << QStringList{option}
                                  << QStringLiteral("option '%1' needs a value").arg(option);
        }
        QTest::newRow("Qt's option after a good one")
            << QStringList{"-reverse", "-platform"} << "option '-platform' needs a value";
        // "--" ends the options: what follows is an argument, which Pixlo takes none of.
        QTest::newRow("argument after --")
            << QStringList{"--", "picture.jpg"} << "unknown argument 'picture.jpg'";
        QTest::newRow("option after --")
            << QStringList{"--", "--help"} << "unknown argument '--help'";
        QTest::newRow("Qt's option after --")
            << QStringList{"-reverse", "--", "-platform"} << "unknown argument '-platform'";
        QTest::newRow("second --") << QStringList{"--", "--"} << "unknown argument '--'";
    }
    void refusedWithOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, cause);
        const Outcome outcome = run(arguments);
        // The text is checked before the status, so that a failing row prints what was really
        // written.
        QVERIFY2(outcome.err.startsWith(QLatin1String("pixlo: ")) && outcome.err.contains(cause),
                 qPrintable(outcome.err));
        QCOMPARE(outcome.status, std::optional<int>(2));
        QVERIFY(outcome.out.isEmpty());
        // One newline in all, and the usage text at the very end with its own newline: cause and
        // usage must therefore share a single line.
        QCOMPARE(outcome.err.count(QLatin1Char('\n')), 1);
        QVERIFY(outcome.err.endsWith(
            QLatin1String("Usage: pixlo [--help] [--version] [--directory DIR]\n")));
        QVERIFY(outcome.err.contains(arguments.last()));
    }

    // Qt's own options are Qt's to read.
    void qtOptionsPass_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("two dashes") << QStringList{"--style", "Fusion", "-reverse"};
        QTest::newRow("-- alone") << QStringList{"--"};
        QTest::newRow("-- after the options") << QStringList{"-platform", "offscreen", "--"};
    }
    void qtOptionsPass() {
        QFETCH(QStringList, arguments);
        const Outcome outcome = run(arguments);
        // No status and nothing written: the arguments are left for Qt and the program goes on
        // starting.
        QVERIFY(!outcome.status);
        QVERIFY(outcome.out.isEmpty() && outcome.err.isEmpty());
    }

    void directoryGiven_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("directory");
        QTest::newRow("none") << QStringList{"-style", "Fusion"} << QString();
        QTest::newRow("short") << QStringList{"-d", "pictures"} << "pictures";
        QTest::newRow("long") << QStringList{"--directory", "/tmp/a b"} << "/tmp/a b";
        QTest::newRow("long with =") << QStringList{"--directory=x"} << "x";
        // Qt's pair in the middle has to be stepped over together with its value, or "offscreen"
        // would be refused as an argument; then "two" replaces "one".
        QTest::newRow("last counts, among Qt's")
            << QStringList{"-d", "one", "-platform", "offscreen", "--directory", "two"} << "two";
        // The word after -d is its value whatever it looks like, so "-v" is not refused here as an
        // unknown option.
        QTest::newRow("a name like an option") << QStringList{"-d", "-v"} << "-v";
        QTest::newRow("options ended after it") << QStringList{"-d", "x", "--"} << "x";
    }
    void directoryGiven() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, directory);
        QString given;
        const Outcome outcome = run(arguments, &given);
        QVERIFY2(!outcome.status, qPrintable(outcome.err));
        // A null and an empty QString compare equal, so the row without a directory passes whether
        // `given` is left alone or set to nothing.
        QCOMPARE(given, directory);
    }

    // The built program makes its program directory and keeps its files
    // there, wherever it is started from: -d, else $PIXLO_HOME, else ~/Pixlo.
    void builtProgramUsesItsDirectory_data() {
        // Paths in `pixloHome` and `expected` lie under the scratch directory, except that those
        // beginning with "given" lie in its cwd; the test puts the full path together.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pixloHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QStringList() << QString() << "home/Pixlo";
        QTest::newRow("PIXLO_HOME") << QStringList() << "elsewhere/a b"
                                    << "elsewhere/a b";
        QTest::newRow("-d wins") << QStringList{"-d", "given/new"} << "elsewhere"
                                 << "given/new";
        QTest::newRow("--directory= wins") << QStringList{"--directory=given"} << "elsewhere"
                                           << "given";
    }
    void builtProgramUsesItsDirectory() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pixloHome);
        QFETCH(QString, expected);
        if (!QFileInfo(builtProgram()).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory.");
        QTemporaryDir scratch;
        // Separate directories for start and home, so that a file dropped where the program was
        // started can be told from one in its own directory.
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("cwd")));
        QVERIFY(QDir(scratch.path()).mkpath(QStringLiteral("home")));
        // Relative paths are taken from the directory the program starts in.
        const QString cwd = scratch.filePath(QStringLiteral("cwd"));
        const QString home = scratch.filePath(QStringLiteral("home"));
        // Makes the rows' paths absolute: "--directory=given" gets the path of cwd before "given",
        // while a plain "-d" has nothing to replace and stays.
        for (QString &argument : arguments)
            argument.replace(QLatin1String("given"), cwd + QLatin1String("/given"));
        // An empty value has to stay empty: filePath() would turn it into the scratch directory
        // itself, and PIXLO_HOME would be set after all.
        Started pixlo(cwd, arguments, home,
                      pixloHome.isEmpty() ? QString() : scratch.filePath(pixloHome));
        QVERIFY(pixlo.process.waitForStarted());
        const QString where = expected.startsWith(QLatin1String("given"))
                                  ? cwd + QLatin1Char('/') + expected
                                  : scratch.filePath(expected);
        // The lock file is the sign that the program has made its directory and begun to use it.
        // Startup takes a while, so the test polls for up to 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(where + QStringLiteral("/pixlo.lock")), 30000);
        // It must still be running, not have left the file behind and quit.
        QCOMPARE(pixlo.process.state(), QProcess::Running);
        // In the "given" rows the program directory itself lies in cwd, so cwd can be expected to
        // be empty in the other rows alone.
        if (!expected.startsWith(QLatin1String("given")))
            QCOMPARE(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A program directory that cannot be made or used: one line, status 1,
    // and nothing made.
    void builtProgramRefusesAnUnusableDirectory_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pixloHome");
        // The -d values are relative and stay so; the program is started in the scratch directory,
        // where "file" is.
        QTest::newRow("a file in its place") << QStringList{"-d", "file"} << QString();
        QTest::newRow("under a file") << QStringList{"-d", "file/sub"} << QString();
        QTest::newRow("PIXLO_HOME under a file") << QStringList() << "file/sub";
    }
    void builtProgramRefusesAnUnusableDirectory() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pixloHome);
        if (!QFileInfo(builtProgram()).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory.");
        QTemporaryDir scratch;
        // An ordinary file stands where the directory or its parent would have to be, so making it
        // fails even for root, which missing permissions would not ensure.
        QFile file(scratch.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // HOME is the scratch directory too: if the program fell back to its default directory,
        // that would show up in the listing below.
        Started pixlo(scratch.path(), arguments, scratch.path(),
                      pixloHome.isEmpty() ? QString() : scratch.filePath(pixloHome));
        QVERIFY(pixlo.process.waitForFinished(60000));
        const QByteArray err = pixlo.process.readAllStandardError();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(pixlo.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pixlo.process.exitCode(), 1);
        QVERIFY2(err.count('\n') == 1 && err.contains("program directory"), err.constData());
        QCOMPARE(QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"file"});
    }

    // The built program: the exits, one line each on the error stream, and
    // not a file touched in the directory it starts in. A help or version
    // that cannot be written (standard output on a full disk) is an error.
    void builtProgramExits_data() {
        // `display` false takes the screen away; `output` names a file to receive standard output,
        // and empty leaves it on QProcess's pipe.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorLines");
        QTest::newRow("--help") << QStringList{"--help"} << true << QString() << 0 << 0;
        QTest::newRow("--version") << QStringList{"--version"} << true << QString() << 0 << 0;
        // /dev/full can be opened but fails writes as a full disk does, so the error shows only if
        // the program checks that its text went out.
        QTest::newRow("--help, full disk")
            << QStringList{"--help"} << true << QString("/dev/full") << 1 << 1;
        QTest::newRow("--version, full disk")
            << QStringList{"--version"} << true << QString("/dev/full") << 1 << 1;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << true << QString() << 2 << 1;
        QTest::newRow("no display") << QStringList() << false << QString() << 1 << 1;
    }
    void builtProgramExits() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, display);
        QFETCH(QString, output);
        QFETCH(int, status);
        QFETCH(int, errorLines);
        if (!output.isEmpty() && !QFileInfo(output).isWritable())
            QSKIP("No /dev/full on this system.");
        if (!QFileInfo(builtProgram()).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory.");
        QTemporaryDir programDirectory;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        environment.insert(QStringLiteral("PIXLO_HOME"), programDirectory.path());
        if (display) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            // The xcb plugin needs an X server. With DISPLAY gone it has none to connect to, even
            // when the tests are run on a desktop.
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        QProcess pixlo;
        pixlo.setProcessEnvironment(environment);
        if (!output.isEmpty())
            pixlo.setStandardOutputFile(output);
        // Working directory and PIXLO_HOME are the same here, so the one listing at the end covers
        // files left in either.
        pixlo.setWorkingDirectory(programDirectory.path());
        pixlo.start(builtProgram(), arguments);
        QVERIFY(pixlo.waitForFinished(60000));
        const QByteArray err = pixlo.readAllStandardError();
        QCOMPARE(pixlo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pixlo.exitCode(), status);
        QVERIFY2(err.count('\n') == errorLines, err.constData());
        // The word comes from Qt's own message about a platform plugin that could not be
        // initialized; the program's single line has to stand instead of it.
        QVERIFY(!err.contains("Reinstalling"));
        QCOMPARE(QDir(programDirectory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

// The Q_OBJECT class is declared in a .cpp, so moc's output for it has to be included after the
// class.
QTEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
