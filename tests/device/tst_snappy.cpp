#include "device/frame_source.h"
#include "device/picture_writer.h"
#include "device/snappy.h"
#include "fake_clock.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <time.h>

using namespace pixlo;
using pixlo::test::FakeClock;

namespace {

// A port whose camera node is not there, so that Snappy uses the built-in
// test source even on a machine with cameras (0 when all three have one).
int portWithoutCamera() {
    for (int port = 1; port <= 3; ++port)
        if (!isVideoCaptureDevice(cameraNodeForPort(port)))
            return port;
    return 0;
}

// Records the device's events in order, and whether one came while a call
// into the device was still running.
struct EventLog {
    QStringList events;
    QString failure;
    explicit EventLog(Snappy &device) {
        QObject::connect(&device, &Snappy::readyToSnap, [this] { events << "ready"; });
        QObject::connect(&device, &Snappy::imageSnapped, [this] { events << "snapped"; });
        QObject::connect(&device, &Snappy::pictureReady, [this] { events << "picture"; });
        QObject::connect(&device, &Snappy::snapFailed, [this](const QString &reason) {
            events << "failed";
            failure = reason;
        });
    }
};

// The clock capture times are given in (GLib's monotonic clock).
qint64 monotonicUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

} // namespace

class SnappyTest : public QObject {
    Q_OBJECT
private:
    FakeClock m_clock;
    std::unique_ptr<Snappy> m_device;
    QTemporaryDir m_dir;

private slots:
    void init() {
        m_device = std::make_unique<Snappy>(SourceResolver(), &m_clock);
        m_device->properties().printerPort = portWithoutCamera();
    }
    void cleanup() { m_device.reset(); }

    void sourceSelection() {
        auto cameras = [](const QString &node) { return node == "/dev/video1"; };
        QCOMPARE(chooseSource(2, false, QString(), cameras).description(),
                 QString("camera /dev/video1"));
        QCOMPARE(chooseSource(1, false, QString(), cameras).description(),
                 QString("built-in test source (no camera at /dev/video0)"));
        QCOMPARE(chooseSource(2, true, "  videotestsrc pattern=snow ", cameras).description(),
                 QString("PIXLO_SOURCE: videotestsrc pattern=snow"));
        QCOMPARE(chooseSource(3, false, " ", cameras).kind, SourceChoice::Kind::TestSource);
        QVERIFY(m_device->sourceDescription().startsWith("built-in test source"));
    }

    // The device nodes are probed when the port or input changes, not on
    // every prepare and snap; a new resolver is heeded at once.
    void sourceIsDecidedWhenPortOrInputChange() {
        QStringList probed;
        m_device->setSourceResolver(SourceResolver(QString(), [&probed](const QString &node) {
            probed << node;
            return false;
        }));
        DeviceProperties &p = m_device->properties();
        p.printerPort = 2;
        EventLog log(*m_device);
        m_device->prepareToSnap();
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"ready", "snapped", "picture"}));
        m_device->snap();
        QTRY_COMPARE(log.events.count("picture"), 2);
        QCOMPARE(m_device->sourceDescription(),
                 QString("built-in test source (no camera at /dev/video1)"));
        QCOMPARE(probed, QStringList{"/dev/video1"});

        p.cameraInput = true;
        m_device->sourceDescription();
        p.printerPort = 3;
        QCOMPARE(m_device->sourceDescription(),
                 QString("built-in test source (no camera at /dev/video2)"));
        QCOMPARE(probed, (QStringList{"/dev/video1", "/dev/video1", "/dev/video2"}));

        m_device->setSourceResolver(SourceResolver("videotestsrc"));
        QCOMPARE(m_device->sourceDescription(), QString("PIXLO_SOURCE: videotestsrc"));
    }

    // The time of day on the built-in source's picture is the clock's: the
    // pixels the stamp covers are those of the clock's time, drawn alone.
    void testSourceStampsTheClocksTime() {
        const QTime stamped = QTime::currentTime().addSecs(5 * 3600 + 17 * 60 + 23);
        m_clock.setTime(stamped.hour(), stamped.minute(), stamped.second());
        DeviceProperties &p = m_device->properties();
        p.snapWidth = FrameSource::kTestWidth;
        p.snapHeight = FrameSource::kTestHeight;
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        const QImage picture = m_device->picture().convertToFormat(QImage::Format_RGB32);

        QImage onBlack(picture.size(), QImage::Format_RGB32), onGrey(onBlack);
        onBlack.fill(Qt::black);
        onGrey.fill(Qt::gray);
        drawTimeOfDay(onBlack, m_clock.timeOfDay());
        drawTimeOfDay(onGrey, m_clock.timeOfDay());
        int covered = 0, differ = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (onBlack.pixel(x, y) == onGrey.pixel(x, y) &&
                    onGrey.pixel(x, y) != qRgb(0, 0, 0)) {
                    ++covered; // a pixel of the stamp's text
                    differ += picture.pixel(x, y) != onGrey.pixel(x, y);
                }
        QVERIFY(covered > 100);
        QCOMPARE(differ, 0);
    }

    void snapWritesEachType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QSize>("size");
        QTest::newRow("PCX 320") << "PCX" << QSize(320, 240);
        QTest::newRow("BMP 500") << "BMP" << QSize(500, 375);
        QTest::newRow("TGA 800") << "TGA" << QSize(800, 600);
        QTest::newRow("JPG 1500") << "JPG" << QSize(1500, 1125);
    }
    void snapWritesEachType() {
        QFETCH(QString, type);
        QFETCH(QSize, size);
        DeviceProperties &p = m_device->properties();
        p.snapWidth = size.width();
        p.snapHeight = size.height();
        p.saveFileType = type;
        p.saveFileName = m_dir.filePath(QStringLiteral("PX_00001.") + type);
        EventLog log(*m_device);

        QElapsedTimer timer;
        timer.start();
        m_device->snap(); // without prepareToSnap
        QVERIFY(log.events.isEmpty());
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(m_device->picture().size(), size);
        QString error;
        QVERIFY2(m_device->savePicture(&error), qPrintable(error));
        qInfo("cold snap and save of %s %dx%d: %lld ms", qPrintable(type), size.width(),
              size.height(), timer.elapsed());

        QImageReader reader(p.saveFileName);
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(back.size(), size);
    }

    void eventsComeInOrderAndLater() {
        EventLog log(*m_device);
        m_device->abort();
        m_device->prepareToSnap();
        QVERIFY(log.events.isEmpty());
        QTRY_COMPARE(log.events, QStringList{"ready"});
        m_device->snap();
        QCOMPARE(log.events, QStringList{"ready"});
        QTRY_COMPARE(log.events, (QStringList{"ready", "snapped", "picture"}));
        QVERIFY(!m_device->picture().isNull());
        m_device->copyToClipboard();
        QCOMPARE(QGuiApplication::clipboard()->image(), m_device->picture());

        // As the interval timer does it: Snap right after PrepareToSnap.
        log.events.clear();
        QElapsedTimer timer;
        timer.start();
        m_device->abort();
        m_device->prepareToSnap();
        m_device->snap();
        QVERIFY(log.events.isEmpty());
        QTRY_COMPARE(log.events, (QStringList{"ready", "snapped", "picture"}));
        qInfo("warm snap: %lld ms", timer.elapsed());
    }

    void framesCarryTheirCaptureTime() {
        // Capture times are moved from the pipeline clock onto the monotonic
        // clock: each lies between the start of the source and now, and they
        // rise frame by frame.
        const qint64 before = monotonicUs();
        FrameSource source;
        QString error;
        QVERIFY2(source.start(SourceResolver().choose(m_device->properties().printerPort, false),
                              &error),
                 qPrintable(error));
        QTRY_VERIFY(source.latestSequence() >= 3);
        const QList<FrameSource::Frame> frames = source.newestFrames(3);
        const qint64 after = monotonicUs();
        QCOMPARE(frames.size(), 3);
        for (int i = 0; i < frames.size(); ++i) {
            QVERIFY(frames[i].captureTimeUs >= before);
            QVERIFY(frames[i].captureTimeUs <= after);
            if (i > 0)
                QVERIFY(frames[i].captureTimeUs > frames[i - 1].captureTimeUs);
        }

        // The picture keeps the capture time of the frame it was made from.
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QVERIFY(m_device->pictureCaptureTimeUs() >= after);
        QVERIFY(m_device->pictureCaptureTimeUs() <= monotonicUs());
    }

    // The picture is made on the worker: while the worker is busy the GUI
    // thread has "snapped" and nothing more. A result an abort overtook is
    // dropped (that snap ends as a failure) and the next snap's comes.
    void pictureIsMadeOnTheWorker() {
        QSemaphore busy;
        auto unblock = qScopeGuard([&] {
            busy.release();
            m_device->worker().waitForDone(); // before the semaphore goes
        });
        m_device->worker().start([&busy] { busy.acquire(); });
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, QStringList{"snapped"});
        m_device->abort();
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "failed", "snapped"}));
        QVERIFY(m_device->picture().isNull());

        busy.release();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "failed", "snapped", "picture"}));
        QVERIFY(m_device->worker().waitForDone(10000));
        QCoreApplication::sendPostedEvents(m_device.get());
        QCOMPARE(log.events, (QStringList{"snapped", "failed", "snapped", "picture"}));
        QVERIFY(!m_device->picture().isNull());
    }

    // The picture is encoded ahead as the snap's type; the save still writes
    // exactly the type and quality set when it runs.
    void saveWritesTheTypeSetAtSaveTime_data() {
        QTest::addColumn<QString>("snapType");
        QTest::addColumn<QString>("saveType");
        QTest::addColumn<int>("saveQuality");
        QTest::newRow("type unchanged") << "PCX"
                                        << "PCX" << 60;
        QTest::newRow("type changed") << "PCX"
                                      << "BMP" << 60;
        QTest::newRow("quality changed") << "JPG"
                                         << "JPG" << 95;
    }
    void saveWritesTheTypeSetAtSaveTime() {
        QFETCH(QString, snapType);
        QFETCH(QString, saveType);
        QFETCH(int, saveQuality);
        DeviceProperties &p = m_device->properties();
        p.saveFileType = snapType;
        p.jpegQuality = 60;
        p.colorDepth = 8;
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));

        p.saveFileType = saveType;
        p.jpegQuality = saveQuality;
        p.saveFileName = m_dir.filePath("SAVED." + saveType);
        QString error;
        QVERIFY2(m_device->savePicture(&error), qPrintable(error));
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(encodePicture(m_device->picture(), saveType, saveQuality, &buffer, &error));
        QFile saved(p.saveFileName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == expected);
    }

    void stillVideoSnaps() {
        m_device->properties().stillVideo = 1;
        m_device->properties().cameraInput = true; // the other test picture
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(m_device->picture().size(), QSize(320, 240));
    }

    void abortIsHarmlessAndDropsThePendingGrab() {
        EventLog log(*m_device);
        m_device->abort();
        m_device->abort();
        QVERIFY(!m_device->isSourceOpen());
        QString error;
        QVERIFY(!m_device->savePicture(&error)); // nothing snapped yet
        QVERIFY(!error.isEmpty());

        m_device->snap();
        m_device->abort(); // the first grab is dropped: it ends as a failure, later ...
        QVERIFY(log.events.isEmpty());
        m_device->snap(); // ... and only this one delivers
        QTRY_COMPARE(log.events, (QStringList{"failed", "snapped", "picture"}));
        QVERIFY(!m_device->isSourceOpen()); // the built-in source pauses at once

        // Any other live source lingers, then closes.
        m_device->setSourceResolver(SourceResolver("videotestsrc is-live=true"));
        m_device->setLinger(50);
        m_device->snap();
        QTRY_COMPARE(log.events.count("picture"), 2);
        m_device->abort(); // nothing in flight: no event
        QVERIFY(m_device->isSourceOpen());
        QTRY_VERIFY(!m_device->isSourceOpen());
        QCOMPARE(log.events, (QStringList{"failed", "snapped", "picture", "snapped", "picture"}));
    }

    void badSourceFails_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("no such element") << QByteArray("nosuchelement_xyz");
        QTest::newRow("no frames") << QByteArray("videotestsrc is-live=true ! valve drop=true");
    }
    void badSourceFails() {
        QFETCH(QByteArray, source);
        m_device->setSourceResolver(SourceResolver(QString::fromUtf8(source)));
        m_device->setGrabTimeout(300);
        QVERIFY(m_device->sourceDescription().startsWith("PIXLO_SOURCE: "));
        DeviceProperties &p = m_device->properties();
        p.saveFileName = m_dir.filePath(QStringLiteral("BAD.PCX"));
        EventLog log(*m_device);
        m_device->prepareToSnap();
        m_device->snap();
        QVERIFY(log.events.isEmpty());
        QTRY_VERIFY(log.events.contains("failed"));
        QCOMPARE(log.events, QStringList{"failed"});
        QVERIFY(!log.failure.isEmpty());
        qInfo("%s", qPrintable(log.failure));
        QString error;
        QVERIFY(!m_device->savePicture(&error));
        QVERIFY(!QFileInfo::exists(p.saveFileName));
    }
};

QTEST_MAIN(SnappyTest)
#include "tst_snappy.moc"
