// A thousand saves in a row refused by the free-space guard, with the real
// device writing to a tmpfs that is full: nothing grows (descriptors,
// threads, memory), the spell is told once, and saving resumes by itself
// when there is room again.
#include "core/extra_options.h"
#include "core/naming_model.h"
#include "core/picture_log.h"
#include "running_program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

// Why this process could not have mounts of its own; empty when it has.
QString &mountProblem() {
    static QString problem;
    return problem;
}

bool writeAll(const char *path, const QByteArray &bytes) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

// A mount namespace of the process's own, made before any thread starts
// (a user namespace needs a single thread): as root, or as the user's root
// inside a user namespace where the system allows one.
QString enterPrivateMounts() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const QByteArray uid = QByteArray::number(::getuid());
        const QByteArray gid = QByteArray::number(::getgid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace: %1")
                .arg(QString::fromLocal8Bit(strerror(errno)));
        if (!writeAll("/proc/self/setgroups", "deny") ||
            !writeAll("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeAll("/proc/self/gid_map", "0 " + gid + " 1"))
            return QStringLiteral("the user namespace's identity could not be set");
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private: %1")
            .arg(QString::fromLocal8Bit(strerror(errno)));
    return {};
}

int entriesIn(const QString &directory) {
    return QDir(directory).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

struct Usage {
    int descriptors = 0;
    int threads = 0;
    qint64 resident = 0;
};

Usage usageNow() {
    return {entriesIn(QStringLiteral("/proc/self/fd")),
            entriesIn(QStringLiteral("/proc/self/task")), residentBytes()};
}

QStringList logLines(const QString &path, const QString &containing) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(containing))
            lines << line;
    return lines;
}

// A tmpfs of its own at a fresh directory, unmounted when done with.
class SmallVolume {
public:
    explicit SmallVolume(const QString &size) {
        m_mounted = m_dir.isValid() &&
                    ::mount("pixlo-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                            QByteArray("size=" + size.toLatin1()).constData()) == 0;
    }
    ~SmallVolume() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path(const QString &name = QString()) const {
        return name.isEmpty() ? m_dir.path() + QLatin1Char('/') : m_dir.filePath(name);
    }
    qint64 freeBytes() const {
        struct statvfs volume {};
        return ::statvfs(QFile::encodeName(m_dir.path()).constData(), &volume) == 0
                   ? qint64(volume.f_bavail) * qint64(volume.f_frsize)
                   : -1;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

class GuardRefusalsTest : public QObject {
    Q_OBJECT
private slots:
    void thousandRefusalsCostNothing() {
        if (!mountProblem().isEmpty())
            QSKIP(qPrintable(
                QStringLiteral("a tmpfs cannot be mounted here (%1)").arg(mountProblem())));
        SmallVolume volume(QStringLiteral("4m"));
        QVERIFY2(volume.mounted(), strerror(errno));
        // The volume all but full: less free than the guard's 2 % of it.
        {
            QFile filler(volume.path(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            QVERIFY(filler.write(QByteArray(int(volume.freeBytes() - 40 * 1024), 'f')) > 0);
        }
        QVERIFY(volume.freeBytes() < 4 * 1024 * 1024 / 50);

        RunningProgram program;
        QFile options(program.path(ExtraOptions::fileName()));
        QVERIFY(options.open(QIODevice::WriteOnly));
        options.write("[Log]\nWriteLogFile=true\n");
        options.close();
        program.restart();
        program.app().naming().setDirectory(volume.path());
        program.app().runState().setInterval("1");
        program.app().autoRun().start();
        const QString log = program.path(PictureLog::fileName());

        Usage after100;
        for (int snap = 1; snap <= 1000; ++snap) {
            QVERIFY2(program.snapAndWait(), qPrintable(QString::number(snap)));
            if (snap == 100)
                after100 = usageNow();
        }
        const Usage after1000 = usageNow();
        QVERIFY2(after1000.descriptors <= after100.descriptors + 2,
                 qPrintable(QStringLiteral("%1 descriptors after 100 refusals, %2 after 1000")
                                .arg(after100.descriptors)
                                .arg(after1000.descriptors)));
        QVERIFY2(after1000.threads <= after100.threads + 4,
                 qPrintable(QStringLiteral("%1 threads after 100 refusals, %2 after 1000")
                                .arg(after100.threads)
                                .arg(after1000.threads)));
        // AddressSanitizer keeps freed memory in quarantine (up to 256 MB),
        // so resident memory says nothing there; the plain build checks it.
        if (!kAddressSanitizer)
            QVERIFY2(
                after1000.resident <= after100.resident + 16 * 1024 * 1024,
                qPrintable(QStringLiteral("%1 bytes resident after 100 refusals, %2 after 1000")
                               .arg(after100.resident)
                               .arg(after1000.resident)));
        QCOMPARE(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
        QCOMPARE(program.messages.notices.size(), 1);
        QVERIFY(program.messages.notices.first().text.contains("free-space guard"));
        QCOMPARE(logLines(log, QStringLiteral("failed:")).size(), 1);
        QVERIFY(program.app().runState().isRunActive());

        // Room again: the next save goes through and says so once.
        QVERIFY(QFile::remove(volume.path(QStringLiteral("filler"))));
        QVERIFY(program.snapAndWait());
        QCOMPARE(QDir(volume.path()).entryList(QDir::Files), QStringList{"PX_00000.PCX"});
        const QStringList resumed = logLines(log, QStringLiteral("saving resumed"));
        QCOMPARE(resumed.size(), 1);
        QVERIFY2(resumed.first().contains("(1000 pictures skipped)"), qPrintable(resumed.first()));
        QCOMPARE(program.messages.notices.size(), 1);
    }
};

int main(int argc, char *argv[]) {
    mountProblem() = enterPrivateMounts();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    GuardRefusalsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guard_refusals.moc"
