#include "core/settings_format.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utime.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QString kVersion = QStringLiteral("version 2.08");
constexpr int kStartTimeoutMs = 20000;
constexpr int kRunTimeoutMs = 60000;
constexpr qint64 kBmpBytes = 320 * 240 * 3 + 54; // one picture at the default size

QString builtProgram(const QString &name = QStringLiteral("pixlo")) {
    return qEnvironmentVariable("PIXLO_BUILD_DIR") + QLatin1Char('/') + name;
}

// Mounts a tmpfs of `size` at mountPoint in a mount namespace of its own,
// then runs `command` there, saying "pid N" when it starts and "ended" when
// it has; the shell and the mount stay until its standard input closes.
QStringList inSmallVolume(const QString &mountPoint, const QString &size,
                          const QStringList &command) {
    return QStringList{QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=%1 pixlo-test \"$0\" || exit 1\n"
                                      "\"$@\" & echo \"pid $!\"; wait $!; echo ended; read _ || :")
                           .arg(size),
                       mountPoint} +
           command;
}

// Whether this machine lets the test mount a tmpfs (root, or user
// namespaces); why not in *reason.
bool mountingAllowed(QString *reason) {
    QTemporaryDir dir;
    QProcess probe;
    probe.start(QStringLiteral("unshare"),
                inSmallVolume(dir.path(), QStringLiteral("64k"), {QStringLiteral("true")}));
    probe.closeWriteChannel();
    if (!probe.waitForFinished(kStartTimeoutMs) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        *reason = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
        if (reason->isEmpty())
            *reason = probe.errorString();
        return false;
    }
    return true;
}

// The built program on a 4 MB tmpfs mounted at PROGRAM/out, its output
// directory, running on start at interval 1 with BMP pictures; the test sees
// the volume through /proc/PID/root and reads the program's log lines.
class ProgramOnSmallVolume {
public:
    // `command` is the program and its arguments before "-d PROGRAM".
    ProgramOnSmallVolume(const QTemporaryDir &programDirectory, const QByteArray &options,
                         const QStringList &command = {builtProgram()}) {
        m_out = programDirectory.filePath(QStringLiteral("out"));
        QDir().mkpath(m_out);
        StoredSettings settings;
        settings.startOnLoad = true;
        settings.aePanel = true;
        settings.interval = QStringLiteral("1");
        settings.fileType = QStringLiteral("BMP");
        settings.directory = m_out;
        m_prepared =
            writeFile(programDirectory.filePath(QStringLiteral("pixlo.ini")),
                      formatSettings(settings, kVersion)) &&
            writeFile(programDirectory.filePath(QStringLiteral("pixlo-options.ini")), options);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PIXLO_SOURCE"), QStringLiteral("videotestsrc"));
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(programDirectory.path());
        m_process.start(
            QStringLiteral("unshare"),
            inSmallVolume(m_out, QStringLiteral("4m"),
                          command + QStringList{QStringLiteral("-d"), programDirectory.path()}));
    }
    ~ProgramOnSmallVolume() {
        end();
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kStartTimeoutMs))
            m_process.kill();
        m_process.waitForFinished(kStartTimeoutMs);
    }

    bool started() {
        return m_prepared && m_process.waitForStarted(kStartTimeoutMs) &&
               QTest::qWaitFor([this] { return programPid() > 0 || hasEnded(); },
                               kStartTimeoutMs) &&
               programPid() > 0;
    }
    // Ends the program as a kill from the system does; true once it has
    // ended. The volume stays for the test to look at.
    bool end() {
        if (programPid() > 0 && !hasEnded())
            ::kill(pid_t(programPid()), SIGTERM);
        return QTest::qWaitFor([this] { return hasEnded(); }, kStartTimeoutMs);
    }
    // The output directory as the program sees it: on the tmpfs.
    QString out(const QString &name = QString()) const {
        const QString root =
            QStringLiteral("/proc/%1/root%2").arg(m_process.processId()).arg(m_out);
        return name.isEmpty() ? root : root + QLatin1Char('/') + name;
    }
    // Mounted and running: the volume under the output directory is the tmpfs.
    bool onSmallVolume() const {
        struct statvfs volume {};
        return m_process.state() == QProcess::Running &&
               ::statvfs(QFile::encodeName(out()).constData(), &volume) == 0 &&
               qint64(volume.f_blocks) * volume.f_frsize <= 4 * 1024 * 1024;
    }
    qint64 freeBytes() const {
        struct statvfs volume {};
        if (::statvfs(QFile::encodeName(out()).constData(), &volume) != 0)
            return -1;
        return qint64(volume.f_bavail) * qint64(volume.f_frsize);
    }
    QStringList pictures() const {
        return QDir(out()).entryList({QStringLiteral("PX_*")}, QDir::Files, QDir::Name);
    }
    // The log lines so far that hold `text`.
    QStringList logLines(const QString &text) {
        m_errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        QStringList lines;
        for (const QString &line : m_errors.split(QLatin1Char('\n')))
            if (line.contains(text))
                lines << line;
        return lines;
    }

private:
    QString readOutput() {
        m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
        return m_output;
    }
    qint64 programPid() {
        const QString text = readOutput().section(QLatin1Char('\n'), 0, 0);
        return text.startsWith(QLatin1String("pid ")) ? text.mid(4).toLongLong() : 0;
    }
    bool hasEnded() {
        return readOutput().contains(QLatin1String("\nended")) ||
               m_process.state() == QProcess::NotRunning;
    }

    QString m_output;
    QString m_out;
    bool m_prepared = false;
    QProcess m_process;
    QString m_errors;
};

} // namespace

class SmallVolumeTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("PIXLO_BUILD_DIR") ||
            !QFileInfo(builtProgram()).isExecutable())
            QSKIP("The built program is missing: set PIXLO_BUILD_DIR to the build directory "
                  "that holds pixlo.");
        QString reason;
        if (!mountingAllowed(&reason))
            QSKIP(qPrintable(QStringLiteral("A small tmpfs cannot be mounted here (it takes root "
                                            "or user namespaces): %1")
                                 .arg(reason)));
    }

    // The run fills the volume up to the guard and no further (the default
    // guard: twice the last picture, above 2 % of 4 MB), says so once, goes
    // on, and saves again by itself once space is freed.
    // The window's program and the run with no window alike.
    void runNeverTakesTheVolumeBelowTheGuard_data() {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("pixlo") << QStringList{builtProgram()};
        QTest::newRow("pixlo-cli run")
            << QStringList{builtProgram(QStringLiteral("pixlo-cli")), QStringLiteral("run")};
    }
    void runNeverTakesTheVolumeBelowTheGuard() {
        QFETCH(QStringList, command);
        QTemporaryDir programDirectory;
        ProgramOnSmallVolume pixlo(programDirectory, "[Log]\nWriteLogFile=true\n", command);
        QVERIFY(pixlo.started());
        QTRY_VERIFY_WITH_TIMEOUT(pixlo.onSmallVolume(), kStartTimeoutMs);
        // A file of someone else's takes most of the volume.
        QVERIFY(writeFile(pixlo.out(QStringLiteral("filler")),
                          QByteArray(4 * 1024 * 1024 - 760 * 1024, 'f')));

        const qint64 guard = 2 * kBmpBytes;
        qint64 lowest = pixlo.freeBytes();
        const auto refused = [&] {
            lowest = qMin(lowest, pixlo.freeBytes());
            const QStringList failed = pixlo.logLines(QStringLiteral("failed:"));
            return !failed.isEmpty() && failed.first().contains(QLatin1String("free-space guard"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(refused(), kRunTimeoutMs);
        const int saved = pixlo.pictures().size();
        QVERIFY(saved >= 1);
        QVERIFY2(lowest >= guard, qPrintable(QString::number(lowest)));
        QVERIFY(pixlo.freeBytes() >= guard);
        QCOMPARE(pixlo.logLines(QStringLiteral("failed:")).size(), 1);

        QVERIFY(QFile::remove(pixlo.out(QStringLiteral("filler"))));
        const auto resumed = [&] {
            lowest = qMin(lowest, pixlo.freeBytes());
            return !pixlo.logLines(QStringLiteral("saving resumed")).isEmpty() &&
                   pixlo.pictures().size() >= saved + 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(resumed(), kRunTimeoutMs);
        QCOMPARE(pixlo.logLines(QStringLiteral("failed:")).size(), 1);
        QCOMPARE(pixlo.logLines(QStringLiteral("saving resumed")).size(), 1);
        QVERIFY2(lowest >= guard, qPrintable(QString::number(lowest)));
        // Every picture saved is whole.
        for (const QString &name : pixlo.pictures())
            QCOMPARE(QFileInfo(pixlo.out(name)).size(), kBmpBytes);
    }

    // Keep at most 3 pictures: after some snaps the newest three of the
    // program's own are there, and everything else planted beside them is
    // untouched: other files, other prefixes, a link, a directory, a FIFO.
    void retentionRemovesExactlyItsOwnPictures() {
        QTemporaryDir programDirectory;
        QTemporaryDir elsewhere;
        ProgramOnSmallVolume pixlo(programDirectory,
                                   "[Log]\nWriteLogFile=true\n[Storage]\nKeep=pictures\n"
                                   "KeepAmount=3\n");
        QVERIFY(pixlo.started());
        QTRY_VERIFY_WITH_TIMEOUT(pixlo.onSmallVolume(), kStartTimeoutMs);
        const QString victim = elsewhere.filePath(QStringLiteral("victim.BMP"));
        QVERIFY(writeFile(victim, "the user's own file"));
        const QStringList others{QStringLiteral("notes.txt"), QStringLiteral("AB_00001.BMP"),
                                 QStringLiteral("PX_00001.bmp"), QStringLiteral("PX_0001.BMP"),
                                 QStringLiteral("PX_00001.BMP.bak")};
        for (const QString &name : others)
            QVERIFY(writeFile(pixlo.out(name), "someone else's"));
        QVERIFY(QFile::link(victim, pixlo.out(QStringLiteral("PX_00090.BMP"))));
        QVERIFY(QDir(pixlo.out()).mkdir(QStringLiteral("PX_00091.BMP")));
        QCOMPARE(::mkfifo(QFile::encodeName(pixlo.out(QStringLiteral("PX_00092.BMP"))).constData(),
                          0600),
                 0);
        // An old picture of the program's own goes with the first save.
        QVERIFY(writeFile(pixlo.out(QStringLiteral("PX_00080.BMP")), "an old picture"));
        const time_t old = time(nullptr) - 30 * 24 * 60 * 60;
        const struct utimbuf times { old, old };
        QCOMPARE(::utime(QFile::encodeName(pixlo.out(QStringLiteral("PX_00080.BMP"))).constData(),
                         &times),
                 0);

        // Six snaps in, the program ends; the counter skips the names
        // planted above.
        QTRY_VERIFY_WITH_TIMEOUT(pixlo.logLines(QStringLiteral(" saved ")).size() >= 6,
                                 kRunTimeoutMs);
        QVERIFY(pixlo.end());
        QStringList saved;
        for (const QString &line : pixlo.logLines(QStringLiteral(" saved ")))
            saved << line.section(QLatin1Char('/'), -1);
        QStringList removed;
        for (const QString &line : pixlo.logLines(QStringLiteral(" removed "))) {
            QVERIFY2(line.endsWith(QLatin1String(" (keep at most 3 pictures)")), qPrintable(line));
            removed << line.section(QLatin1Char('/'), -1).section(QLatin1Char(' '), 0, 0);
        }
        // The old one first, then each picture of the run as the fourth
        // newest came; the newest three stay, and nothing else of the
        // program's own.
        QCOMPARE(removed,
                 QStringList{QStringLiteral("PX_00080.BMP")} + saved.mid(0, saved.size() - 3));
        QStringList own;
        for (const QString &name : pixlo.pictures()) {
            if (QFileInfo(pixlo.out(name)).isFile() && !QFileInfo(pixlo.out(name)).isSymLink() &&
                QRegularExpression(QStringLiteral("^PX_\\d{5}\\.BMP$")).match(name).hasMatch())
                own << name;
        }
        QCOMPARE(own, saved.mid(saved.size() - 3));
        for (const QString &name : others)
            QCOMPARE(readFile(pixlo.out(name)), QByteArray("someone else's"));
        QVERIFY(QFileInfo(pixlo.out(QStringLiteral("PX_00090.BMP"))).isSymLink());
        QCOMPARE(readFile(victim), QByteArray("the user's own file"));
        QVERIFY(QFileInfo(pixlo.out(QStringLiteral("PX_00091.BMP"))).isDir());
        struct stat fifo {};
        QVERIFY(::lstat(QFile::encodeName(pixlo.out(QStringLiteral("PX_00092.BMP"))).constData(),
                        &fifo) == 0 &&
                S_ISFIFO(fifo.st_mode));
    }
};

QTEST_MAIN(SmallVolumeTest)
#include "tst_small_volume.moc"
