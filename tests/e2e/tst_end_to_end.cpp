#include "core/settings_format.h"
#include "test_files.h"
#include "text/numeric_text.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QString kVersion = QStringLiteral("version 2.08");
// Start-up of the real program on a busy machine, and its first snaps.
constexpr int kStartTimeoutMs = 20000;
constexpr int kSnapsTimeoutMs = 30000;

// The built program, started in its own program directory on a test source
// (never a camera of the machine), and killed when the test is done with it.
class RunningPixlo {
public:
    // wrapper: a command that starts the program, such as nohup.
    explicit RunningPixlo(const QString &programDirectory, const QString &wrapper = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(programDirectory);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        const QStringList arguments{QStringLiteral("-d"), programDirectory};
        if (wrapper.isEmpty())
            m_process.start(binary(), arguments);
        else
            m_process.start(wrapper, QStringList{binary()} + arguments);
    }
    ~RunningPixlo() { stop(); }

    bool started() { return m_process.waitForStarted(kStartTimeoutMs); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    void stop() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kStartTimeoutMs);
    }

    void sendSignal(int signalNumber) {
        ::kill(static_cast<pid_t>(m_process.processId()), signalNumber);
    }

    // Sends the program a signal; true once it has ended, with how.
    bool endBySignal(int signalNumber, QProcess::ExitStatus *status, int *exitCode) {
        sendSignal(signalNumber);
        if (!m_process.waitForFinished(kStartTimeoutMs))
            return false;
        *status = m_process.exitStatus();
        *exitCode = m_process.exitCode();
        return true;
    }

    static QString binary() {
        return qEnvironmentVariable("PIXLO_BUILD_DIR") + QStringLiteral("/pixlo");
    }

private:
    QProcess m_process;
};

// The pictures in a directory, by name.
QStringList pictures(const QString &directory) {
    return QDir(directory).entryList({QStringLiteral("*.JPG")}, QDir::Files, QDir::Name);
}

} // namespace

class EndToEndTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("PIXLO_BUILD_DIR") ||
            !QFileInfo(RunningPixlo::binary()).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory "
                  "that holds pixlo.");
    }

    void firstStartWritesTheDefaultFile() {
        QTemporaryDir programDirectory;
        const QString ini = programDirectory.filePath(QStringLiteral("pixlo.ini"));
        RunningPixlo pixlo(programDirectory.path());
        QVERIFY(pixlo.started());

        // The file is written whole or not at all, so once it is there it is complete.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ini), kStartTimeoutMs);
        QCOMPARE(readFile(ini), defaultSettingsFile(kVersion));
        QVERIFY(pixlo.isRunning());
    }

    // Start on Load with a one-second interval: the program snaps by itself
    // into the stored directory and keeps the counter in the file.
    void startOnLoadSnapsAndKeepsTheCounter() {
        QTemporaryDir programDirectory;
        QVERIFY(QDir(programDirectory.path()).mkdir(QStringLiteral("out")));
        const QString out = programDirectory.filePath(QStringLiteral("out"));
        const QString ini = programDirectory.filePath(QStringLiteral("pixlo.ini"));

        StoredSettings settings;
        settings.startOnLoad = true;
        settings.autoSave = true;
        settings.aePanel = true;
        settings.interval = QStringLiteral("1");
        settings.fileType = QStringLiteral("JPG");
        settings.snapWidth = 640;
        settings.snapHeight = 480;
        settings.directory = out;
        settings.counter = QStringLiteral("00005");
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(formatSettings(settings, kVersion));
        file.close();

        {
            RunningPixlo pixlo(programDirectory.path());
            QVERIFY(pixlo.started());
            QTRY_VERIFY_WITH_TIMEOUT(pictures(out).size() >= 3, kSnapsTimeoutMs);
            QVERIFY(pixlo.isRunning());
            // An automatic run is going: Exit would do nothing, so end it the hard way.
            pixlo.stop();
        }

        // Consecutive names from the stored counter on, each a 640 x 480 JPEG.
        const QStringList names = pictures(out);
        QVERIFY(names.size() >= 3);
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(names[i], QStringLiteral("PX_%1.JPG").arg(5 + i, 5, 10, QLatin1Char('0')));
            QImageReader reader(QDir(out).filePath(names[i]));
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            const QImage picture = reader.read();
            QVERIFY2(!picture.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(picture.size(), QSize(640, 480));
        }

        // The file holds the next number after the last picture; only when
        // the program ended between saving a picture and saving the settings
        // does it still hold that picture's number.
        const SettingsReadResult read = readSettings(readFile(ini), kVersion);
        QVERIFY2(read.complete, qPrintable(read.failure));
        const int last = 5 + names.size() - 1;
        const int counter = static_cast<int>(numericValue(read.values.counter));
        QVERIFY2(counter == last + 1 || counter == last,
                 qPrintable(QStringLiteral("counter %1 after picture %2").arg(counter).arg(last)));
        QCOMPARE(QFileInfo(read.values.directory).canonicalFilePath(),
                 QFileInfo(out).canonicalFilePath());
        QVERIFY(read.values.startOnLoad);
    }

    // One program per program directory: a second one says that the first
    // runs there and ends at once, before it reads or writes anything; once
    // the first is killed, its lock keeps no one out.
    void secondProgramInTheSameDirectoryEnds() {
        QTemporaryDir programDirectory;
        const QString ini = programDirectory.filePath(QStringLiteral("pixlo.ini"));
        RunningPixlo first(programDirectory.path());
        QVERIFY(first.started());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ini), kStartTimeoutMs);
        const QByteArray settings = readFile(ini);
        const QStringList entries =
            QDir(programDirectory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        second.setProcessEnvironment(environment);
        second.setWorkingDirectory(programDirectory.path());
        second.start(RunningPixlo::binary(), {QStringLiteral("-d"), programDirectory.path()});
        const bool ended = second.waitForFinished(kStartTimeoutMs);
        if (!ended)
            second.kill();
        QVERIFY(ended);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY(second.exitCode() != 0);
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("already running")), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(programDirectory.path())),
                 qPrintable(said));
        QCOMPARE(readFile(ini), settings);
        QCOMPARE(QDir(programDirectory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 entries);
        QVERIFY(first.isRunning());

        first.stop(); // SIGKILL: no chance to remove its lock
        QVERIFY(QFile::remove(ini));
        RunningPixlo next(programDirectory.path());
        QVERIFY(next.started());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ini), kStartTimeoutMs);
        QVERIFY(next.isRunning());
    }

    // Ended by a kill, by Ctrl+C in its terminal or by the end of the
    // session, in the middle of an automatic run, the program goes as Exit
    // leaves it: no lock and no half-written picture stay behind.
    void endedBySignalLeavesOnlyPictures_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endedBySignalLeavesOnlyPictures() {
        QFETCH(int, signalNumber);
        QTemporaryDir programDirectory;
        const QString ini = programDirectory.filePath(QStringLiteral("pixlo.ini"));
        QVERIFY(writeRunOnStart(programDirectory.path()));
        const QByteArray stored = readFile(ini);

        RunningPixlo pixlo(programDirectory.path());
        QVERIFY(pixlo.started());
        QTRY_VERIFY_WITH_TIMEOUT(pictures(programDirectory.path()).size() >= 2, kSnapsTimeoutMs);
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exitCode = 0;
        QVERIFY(pixlo.endBySignal(signalNumber, &status, &exitCode));
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(exitCode, 128 + signalNumber);

        const QStringList left =
            QDir(programDirectory.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left, pictures(programDirectory.path()) << QStringLiteral("pixlo.ini"));
        QCOMPARE(readFile(ini), stored); // not saved, as with Exit
    }

    // Started under nohup, the program keeps SIGHUP ignored as nohup asked:
    // the terminal's closing does not end it; a kill still does.
    void aSignalIgnoredAtStartStaysIgnored() {
        QTemporaryDir programDirectory;
        QVERIFY(writeRunOnStart(programDirectory.path()));
        RunningPixlo pixlo(programDirectory.path(), QStringLiteral("nohup"));
        QVERIFY(pixlo.started());
        QTRY_VERIFY_WITH_TIMEOUT(pictures(programDirectory.path()).size() >= 1, kSnapsTimeoutMs);
        pixlo.sendSignal(SIGHUP);
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exitCode = 0;
        QVERIFY(pixlo.endBySignal(SIGTERM, &status, &exitCode));
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(exitCode, 128 + SIGTERM);
    }

    // Files planted in the program directory neither hang the program nor
    // keep it out: it starts, snaps on (logging where it can), and a kill
    // still ends it as Exit does. What was planted stays, but the lock,
    // which is replaced and goes with the program.
    void plantedFilesNeitherHangNorKeepItOut_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO at pixlo.log") << "pixlo.log"
                                           << "fifo";
        QTest::newRow("FIFO at pixlo-options.ini") << "pixlo-options.ini"
                                                   << "fifo";
        QTest::newRow("200 MB pixlo-options.ini") << "pixlo-options.ini"
                                                  << "huge";
        QTest::newRow("FIFO at pixlo.lock") << "pixlo.lock"
                                            << "fifo";
        QTest::newRow("garbage pixlo.lock") << "pixlo.lock"
                                            << "garbage";
        QTest::newRow("link at pixlo.lock") << "pixlo.lock"
                                            << "link";
    }
    void plantedFilesNeitherHangNorKeepItOut() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir programDirectory;
        QTemporaryDir outside;
        QVERIFY(writeRunOnStart(programDirectory.path()));
        const QString planted = programDirectory.filePath(name);
        const QString victim = outside.filePath(QStringLiteral("victim.txt"));
        const QByteArray logOn("[Log]\nWriteLogFile=true\n");
        const qint64 huge = qint64(200) << 20;
        if (name != QLatin1String("pixlo-options.ini"))
            QVERIFY(
                writeFile(programDirectory.filePath(QStringLiteral("pixlo-options.ini")), logOn));
        if (kind == QLatin1String("fifo")) {
            QVERIFY(makeFifo(planted));
        } else if (kind == QLatin1String("huge")) {
            QVERIFY(makeSparseFile(planted, huge, logOn));
        } else if (kind == QLatin1String("garbage")) {
            QVERIFY(writeFile(planted, "\x01\x02 not a process id"));
        } else {
            QVERIFY(writeFile(victim, "the user's own file\n"));
            QVERIFY(QFile::link(victim, planted));
        }

        RunningPixlo pixlo(programDirectory.path());
        QVERIFY(pixlo.started());
        QTRY_VERIFY_WITH_TIMEOUT(pictures(programDirectory.path()).size() >= 2, kSnapsTimeoutMs);
        QProcess::ExitStatus status = QProcess::CrashExit;
        int exitCode = 0;
        QVERIFY(pixlo.endBySignal(SIGTERM, &status, &exitCode));
        QCOMPARE(status, QProcess::NormalExit);
        QCOMPARE(exitCode, 128 + SIGTERM);

        // Options that cannot be used are not: a file too large to be them
        // is not taken for them, though it begins with the log turned on.
        QCOMPARE(QFileInfo::exists(programDirectory.filePath(QStringLiteral("pixlo.log"))),
                 name != QLatin1String("pixlo-options.ini"));
        struct stat left {};
        const bool stands = ::lstat(QFile::encodeName(planted).constData(), &left) == 0;
        if (name == QLatin1String("pixlo.lock")) {
            QVERIFY(!stands);
        } else {
            QVERIFY(stands);
            QVERIFY(kind == QLatin1String("fifo") ? S_ISFIFO(left.st_mode)
                                                  : S_ISREG(left.st_mode) && left.st_size == huge);
        }
        if (kind == QLatin1String("link"))
            QCOMPARE(readFile(victim), QByteArray("the user's own file\n"));
    }

private:
    // A pixlo.ini in the directory that starts a run at interval 1 on start,
    // saving JPEG pictures there.
    static bool writeRunOnStart(const QString &directory) {
        StoredSettings settings;
        settings.startOnLoad = true;
        settings.aePanel = true;
        settings.interval = QStringLiteral("1");
        settings.fileType = QStringLiteral("JPG");
        settings.directory = directory;
        return writeFile(QDir(directory).filePath(QStringLiteral("pixlo.ini")),
                         formatSettings(settings, kVersion));
    }
};

QTEST_MAIN(EndToEndTest)
#include "tst_end_to_end.moc"
