// The save step on a disk whose syncs take long: the program as it runs,
// with this program's own fdatasync, fsync, rename and link calls watched
// (defined here, they stand in front of the C library's for the code linked
// in) and the picture's data sync held until the test lets it go.
#include "running_program.h"

#include <QThread>

#include <condition_variable>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <stdio.h>
#include <unistd.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

struct DiskCall {
    QString what; // "data sync", "sync", "rename", "link"
    QString path; // the file, or the new name
    bool guiThread = false;
};

std::mutex callsMutex;
std::condition_variable gateOpened;
QList<DiskCall> calls;
QString watchedDirectory; // only calls under it are recorded and held
bool holdDataSyncs = false;
int held = 0;

QString pathOf(int fd) {
    char link[PATH_MAX + 1] = {};
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(proc.constData(), link, PATH_MAX);
    return size > 0 ? QFile::decodeName(QByteArray(link, int(size))) : QString();
}

QString pathAt(int directoryFd, const char *name) {
    if (name[0] == '/' || directoryFd == AT_FDCWD)
        return QFile::decodeName(name);
    return pathOf(directoryFd) + QLatin1Char('/') + QFile::decodeName(name);
}

bool onGuiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Records a call under the watched directory; a data sync off the GUI
// thread waits while the gate is shut (one on it is never held: the test
// would stand still with it).
void record(const QString &what, const QString &path) {
    std::unique_lock<std::mutex> lock(callsMutex);
    if (watchedDirectory.isEmpty() || !path.startsWith(watchedDirectory))
        return;
    const bool guiThread = onGuiThread();
    calls.append({what, path, guiThread});
    if (what == QLatin1String("data sync") && holdDataSyncs && !guiThread) {
        ++held;
        gateOpened.wait_for(lock, std::chrono::seconds(10), [] { return !holdDataSyncs; });
        --held;
    }
}

template <typename F> F next(const char *name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {
int fdatasync(int fd) {
    record(QStringLiteral("data sync"), pathOf(fd));
    return next<int (*)(int)>("fdatasync")(fd);
}
int fsync(int fd) {
    record(QStringLiteral("sync"), pathOf(fd));
    return next<int (*)(int)>("fsync")(fd);
}
int rename(const char *from, const char *to) noexcept {
    record(QStringLiteral("rename"), QFile::decodeName(to));
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}
int renameat(int fromFd, const char *from, int toFd, const char *to) noexcept {
    record(QStringLiteral("rename"), pathAt(toFd, to));
    return next<int (*)(int, const char *, int, const char *)>("renameat")(fromFd, from, toFd, to);
}
int linkat(int fromFd, const char *from, int toFd, const char *to, int flags) noexcept {
    record(QStringLiteral("link"), pathAt(toFd, to));
    return next<int (*)(int, const char *, int, const char *, int)>("linkat")(fromFd, from, toFd,
                                                                              to, flags);
}
}

class SlowDiskTest : public QObject {
    Q_OBJECT

    static void watch(const QString &directory) {
        std::lock_guard<std::mutex> lock(callsMutex);
        watchedDirectory = QDir(directory).canonicalPath();
        calls.clear();
    }
    static void setHold(bool on) {
        {
            std::lock_guard<std::mutex> lock(callsMutex);
            holdDataSyncs = on;
        }
        gateOpened.notify_all();
    }
    static int heldSyncs() {
        std::lock_guard<std::mutex> lock(callsMutex);
        return held;
    }
    static QList<DiskCall> recorded() {
        std::lock_guard<std::mutex> lock(callsMutex);
        return calls;
    }

private slots:
    void cleanup() {
        setHold(false);
        watch(QString());
    }

    // While the picture's data sync is held the window's event loop runs
    // and the step waits, the window locked and nothing yet under the
    // picture's name or in the log; once it is let go the data sync, the
    // move into place and the directory's sync all ran off the GUI thread,
    // in that order, and the cycle ends. A STOP meanwhile does not drop the
    // picture.
    void theSaveWaitsForTheDiskOffTheGuiThread_data() {
        QTest::addColumn<bool>("stopWhileSaving");
        QTest::newRow("run goes on") << false;
        QTest::newRow("stopped while saving") << true;
    }
    void theSaveWaitsForTheDiskOffTheGuiThread() {
        QFETCH(bool, stopWhileSaving);
        RunningProgram program;
        MainWindow &w = *program.window;
        watch(program.dir.path());
        QStringList logged;
        connect(&program.app().snapController(), &SnapController::pictureSaved, &w,
                [&logged](const QString &path) { logged << QFileInfo(path).fileName(); });
        setHold(true);
        program.app().runState().setCountdown("1");
        program.app().autoRun().tick();
        QTRY_COMPARE_WITH_TIMEOUT(heldSyncs(), 1, 15000);

        bool eventLoopRan = false;
        QTimer::singleShot(0, &w, [&eventLoopRan] { eventLoopRan = true; });
        QTRY_VERIFY(eventLoopRan);
        QCOMPARE(heldSyncs(), 1); // still waiting for the disk
        QCOMPARE(w.windowTitle(), QString("Pixlo - Saving Picture"));
        QVERIFY(!w.STARTEVENT->isEnabled() && !w.SNAPNOW->isEnabled());
        QVERIFY(program.pictures().isEmpty());
        QVERIFY(logged.isEmpty());
        if (stopWhileSaving)
            program.app().autoRun().stop();

        setHold(false);
        QTRY_VERIFY_WITH_TIMEOUT(w.SNAPNOW->isEnabled(), 15000);
        QCOMPARE(program.pictures(), QStringList{"PX_00000.PCX"});
        QCOMPARE(QImage(program.path("PX_00000.PCX")).size(), QSize(320, 240));
        QCOMPARE(logged, QStringList{"PX_00000.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
        QCOMPARE(w.Timersec->isActive(), !stopWhileSaving);

        // The picture's calls, from its data sync on.
        const QString picture = QDir(program.dir.path()).canonicalPath() + "/PX_00000.PCX";
        QStringList order;
        for (const DiskCall &call : recorded()) {
            if (call.what == "data sync" && !order.isEmpty())
                continue; // a settings file written after it
            if (call.what == "data sync" || call.path == picture ||
                (call.what == "sync" && call.path == QFileInfo(picture).path()))
                order << call.what;
            QVERIFY2(!call.guiThread, qPrintable(call.what + " " + call.path));
            if (call.what == "sync" && call.path == QFileInfo(picture).path())
                break;
        }
        QCOMPARE(order, (QStringList{"data sync", "link", "sync"}));
    }
};

QTEST_MAIN(SlowDiskTest)
#include "tst_slow_disk.moc"
