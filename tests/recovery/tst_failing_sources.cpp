#include "core/auto_event_clock.h"
#include "failing_sources.h"
#include "running_program.h"

#include "app/snap_now_button.h"
#include "options/port_dialog.h"
#include "schedule/auto_events.h"
#include "text/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Releases a hang the GUI thread could not get out of by itself, so that a
// test of it ends either way and can say which way it went.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue)
        : m_thread([this, rescue] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
                  m_rescued = true;
                  rescue();
              }
          }) {}
    ~Watchdog() {
        finish();
        m_thread.join();
    }
    // The test got through; true when it needed the rescue.
    bool finish() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_done.notify_all();
        return m_rescued;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_rescued = false;
    std::thread m_thread;
};

} // namespace

// A source that fails never locks the window or ends the run: each snap
// cycle ends within seconds, the user is told without a pile of modal boxes,
// nothing is written, and pictures come again once the source works.
class FailingSourcesTest : public QObject {
    Q_OBJECT
private slots:
    void failingSourceRecovers_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("cannot start") << QByteArray("nosuchelement_xyz");
        QTest::newRow("stalls without frames")
            << QByteArray("videotestsrc is-live=true ! valve drop=true");
    }
    void failingSourceRecovers() {
        QFETCH(QByteArray, source);
        RunningProgram program(source);
        MainWindow &w = program.w();
        PixloApp &app = program.app();

        QVERIFY(program.snapAndWait());
        QVERIFY(program.snapAndWait());
        QVERIFY(program.pictures().isEmpty());
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(program.messages.notices.size(), 2);
        QVERIFY(program.messages.shown.isEmpty()); // no modal box
        QVERIFY(w.isRunActive());

        program.useSource(QByteArray());
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures(), QStringList{"PX_00000.PCX"});
        QCOMPARE(w.FILEN->text(), QString("PX_00001"));
    }

    // An abort that meets a grab a slow source has not yet answered ends that
    // snap cycle as a failed snap does, later, with the run as the abort's
    // caller left it.
    void abortDuringASlowGrabEndsTheCycle_data() {
        QTest::addColumn<bool>("stopTime");
        QTest::newRow("STOP during a timed snap") << false;
        QTest::newRow("stop time during a delayed SNAP NOW") << true;
    }
    void abortDuringASlowGrabEndsTheCycle() {
        QFETCH(bool, stopTime);
        RunningProgram program("videotestsrc is-live=true ! video/x-raw,framerate=1/2");
        MainWindow &w = program.w();
        PixloApp &app = program.app();
        QSignalSpy failures(program.snappy.get(), &CaptureDevice::snapFailed);
        if (stopTime) {
            w.AE_stop->setText(hourMinuteText(program.clock.timeOfDay()));
            app.autoEventClock().stop(); // its tick is given by hand
            app.snapNow().selectDelayOption();
            app.snapNow().press();
            app.snapNow().release();
            QVERIFY(w.isRunActive());
            app.autoEventClock().tick();
        } else {
            app.runState().setCountdown("1");
            app.autoRun().tick();
            app.autoRun().stop();
        }
        QVERIFY(!w.isRunActive());
        QVERIFY(failures.isEmpty()); // never inside the call
        QVERIFY(!w.STARTEVENT->isEnabled());

        QTRY_VERIFY(w.STARTEVENT->isEnabled());
        QVERIFY(w.SNAPNOW->isEnabled() && w.MNU_file->menuAction()->isEnabled());
        QCOMPARE(failures.size(), 1);
        QVERIFY(!w.isRunActive());
        QVERIFY(!w.Timersec->isActive());
        QVERIFY(w.tonext->text().isEmpty());
        QVERIFY(program.pictures().isEmpty());
        QCOMPARE(program.messages.notices.size(), 1);
        QVERIFY(program.messages.shown.isEmpty());
    }

    // A network source whose connection hangs leaves the window to the user:
    // each snap ends through the grab time-out, the next one tries again, and
    // neither starting nor dropping the hanging source holds the GUI thread.
    void hangingSourceLeavesTheWindowResponsive() {
        HangingListener listener;
        QVERIFY(listener.port() != 0);
        RunningProgram program(QStringLiteral("tcpclientsrc host=127.0.0.1 port=%1 ! jpegdec")
                                   .arg(listener.port())
                                   .toUtf8());
        program.snappy->setGrabTimeout(300);
        Watchdog watchdog([&listener] { listener.release(); });
        QVERIFY(program.snapAndWait());
        QVERIFY(program.snapAndWait());
        QVERIFY2(!watchdog.finish(), "the window waited for the source");
        QCOMPARE(program.messages.notices.size(), 2);
        QVERIFY(program.messages.notices.last().text.contains("No picture came"));
        QVERIFY(program.window->isRunActive());
        // The dropped pipelines do not wait for the connection either.
        QTRY_COMPARE(program.snappy->sourcesBeingStopped(), 0);
        QVERIFY(!watchdog.finish());
    }

    // A source whose open never returns (a pipe with no writer, as a wedged
    // camera node) keeps a thread and descriptors for each start it
    // swallows, and nothing can release them. A night of snaps against it
    // holds a few such starts, not one per snap; once it answers, the next
    // snap takes a picture.
    void sourceThatNeverOpensHoldsAFewStarts() {
        QTemporaryDir dir;
        const QString camera = dir.filePath("camera.jpg");
        QVERIFY(::mkfifo(QFile::encodeName(camera).constData(), 0600) == 0);
        Snappy device{SourceResolver(
            QStringLiteral("filesrc location=%1 ! jpegdec ! imagefreeze").arg(camera))};
        device.setGrabTimeout(50);
        QVERIFY(failSnaps(device, 2));
        const ProcessFootprint early = processFootprint();
        QString reason;
        QVERIFY(failSnaps(device, 30, &reason));
        const ProcessFootprint late = processFootprint();
        QVERIFY2(device.sourcesBeingStopped() <= Snappy::kMostSourcesHanging,
                 qPrintable(QString::number(device.sourcesBeingStopped())));
        QVERIFY2(late.threads <= early.threads + 2 * Snappy::kMostSourcesHanging,
                 qPrintable(QString("threads %1 -> %2").arg(early.threads).arg(late.threads)));
        QVERIFY2(late.descriptors <= early.descriptors + 3 * Snappy::kMostSourcesHanging,
                 qPrintable(
                     QString("descriptors %1 -> %2").arg(early.descriptors).arg(late.descriptors)));
        QVERIFY2(reason.contains(camera), qPrintable(reason));

        // The camera answers: a writer lets the hung opens through, a
        // picture takes the pipe's place, and the pipe ends.
        const int writer = ::open(QFile::encodeName(camera).constData(), O_WRONLY | O_NONBLOCK);
        QVERIFY(writer >= 0);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir.filePath("good.jpg"), "JPG"));
        QVERIFY(QFile::remove(camera) && QFile::rename(dir.filePath("good.jpg"), camera));
        ::close(writer);
        QTRY_COMPARE_WITH_TIMEOUT(device.sourcesBeingStopped(), 0, 10000);
        device.setGrabTimeout(Snappy::kGrabTimeoutMs);
        QSignalSpy pictures(&device, &Snappy::pictureReady);
        device.snap();
        QTRY_COMPARE_WITH_TIMEOUT(pictures.size(), 1, 10000);
    }

    // Once the user picks a port whose camera is missing, the caption names
    // the built-in source standing in, and every snap's notice names the node;
    // the picture is still saved.
    void missingCameraIsReported() {
        RunningProgram program;
        MainWindow &w = *program.window;
        program.snappy->setSourceResolver(
            SourceResolver(QString(), [](const QString &) { return false; }));
        PortDialog dialog(*program.snappy, &w);
        dialog.findChild<QComboBox *>("PortSelect")->setCurrentIndex(1);
        dialog.onOk();
        QTRY_COMPARE(w.windowTitle(),
                     QString("Pixlo - Using built-in test source (no camera at /dev/video1)"));
        QVERIFY(program.snapAndWait());
        QVERIFY(program.snapAndWait());
        QCOMPARE(program.pictures().size(), 2);
        QCOMPARE(program.messages.notices.size(), 2);
        for (const ScriptedMessages::Shown &notice : program.messages.notices)
            QVERIFY2(notice.text.contains("no camera at /dev/video1 (LPT2)"),
                     qPrintable(notice.text));
    }

    // A port changed after the built-in source has started for another one:
    // the next snap's notice names the new port's node, as the caption does.
    void missingCameraNoticeFollowsThePort() {
        RunningProgram program;
        program.snappy->setSourceResolver(
            SourceResolver(QString(), [](const QString &) { return false; }));
        for (int index : {1, 2}) {
            PortDialog dialog(*program.snappy, program.window);
            dialog.findChild<QComboBox *>("PortSelect")->setCurrentIndex(index);
            dialog.onOk();
            QVERIFY(program.snapAndWait());
        }
        QVERIFY2(program.messages.notices.last().text.contains("no camera at /dev/video2 (LPT3)"),
                 qPrintable(program.messages.notices.last().text));
    }

    void sourceThatEndsIsStartedAgain_data() {
        QTest::addColumn<bool>("closedBetweenSnaps");
        QTest::newRow("snaps far apart") << true;
        QTest::newRow("snaps back to back") << false;
    }
    void sourceThatEndsIsStartedAgain() {
        QFETCH(bool, closedBetweenSnaps);
        // A short "tape": a few frames, then the end of the stream.
        RunningProgram program("videotestsrc num-buffers=3");
        for (int i = 0; i < 4; ++i) {
            QVERIFY(program.snapAndWait());
            if (closedBetweenSnaps)
                QTRY_VERIFY_WITH_TIMEOUT(!program.snappy->isSourceOpen(), 10000);
        }
        // A snap may meet the end of the tape, but the next one starts it again.
        QVERIFY(program.pictures().size() >= 2);
        QVERIFY(program.snapAndWait());
        QVERIFY(program.window->isRunActive());
    }
};

QTEST_MAIN(FailingSourcesTest)
#include "tst_failing_sources.moc"
