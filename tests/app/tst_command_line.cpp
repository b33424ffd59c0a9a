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

Outcome run(const QStringList &arguments) {
    Outcome outcome;
    QTextStream out(&outcome.out), err(&outcome.err);
    outcome.status = handleCommandLine(QStringList{QStringLiteral("pixlo")} + arguments, out, err);
    return outcome;
}

QString builtProgram() {
    return qEnvironmentVariable("PIXLO_BUILD_DIR") + QStringLiteral("/pixlo");
}

} // namespace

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

    void refusedWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{"--fullscreen"};
        QTest::newRow("unknown short option") << QStringList{"-x"};
        QTest::newRow("an argument") << QStringList{"picture.jpg"};
        QTest::newRow("Qt's option without its value") << QStringList{"-platform"};
        QTest::newRow("after a good one") << QStringList{"-style", "Fusion", "--bogus"};
    }
    void refusedWithOneLine() {
        QFETCH(QStringList, arguments);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.status, std::optional<int>(2));
        QVERIFY(outcome.out.isEmpty());
        QCOMPARE(outcome.err.count(QLatin1Char('\n')), 1);
        QVERIFY(outcome.err.endsWith(QLatin1String("Usage: pixlo [--help] [--version]\n")));
        QVERIFY(outcome.err.contains(arguments.last()));
    }

    // Qt's own options are Qt's to read.
    void qtOptionsPass_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList();
        QTest::newRow("platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("two dashes") << QStringList{"--style", "Fusion", "-reverse"};
    }
    void qtOptionsPass() {
        QFETCH(QStringList, arguments);
        const Outcome outcome = run(arguments);
        QVERIFY(!outcome.status);
        QVERIFY(outcome.out.isEmpty() && outcome.err.isEmpty());
    }

    // The built program: the exits, one line each on the error stream, and
    // not a file touched in the directory it starts in. A help or version
    // that cannot be written (standard output on a full disk) is an error.
    void builtProgramExits_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("errorLines");
        QTest::newRow("--help") << QStringList{"--help"} << true << QString() << 0 << 0;
        QTest::newRow("--version") << QStringList{"--version"} << true << QString() << 0 << 0;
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
        if (display) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        QProcess pixlo;
        pixlo.setProcessEnvironment(environment);
        if (!output.isEmpty())
            pixlo.setStandardOutputFile(output);
        pixlo.setWorkingDirectory(programDirectory.path());
        pixlo.start(builtProgram(), arguments);
        QVERIFY(pixlo.waitForFinished(60000));
        const QByteArray err = pixlo.readAllStandardError();
        QCOMPARE(pixlo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pixlo.exitCode(), status);
        QVERIFY2(err.count('\n') == errorLines, err.constData());
        QVERIFY(!err.contains("Reinstalling"));
        QCOMPARE(QDir(programDirectory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_MAIN(CommandLineTest)
#include "tst_command_line.moc"
