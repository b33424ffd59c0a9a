#include "change_properties.h"
#include "device/file_replacement.h"
#include "device/frame_processing.h"
#include "device/frame_source.h"
#include "device/picture_writer.h"
#include "device/snappy.h"
#include "fake_clock.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <gst/gst.h>
#include <time.h>

using namespace pixlo;
using pixlo::test::changeProperties;
using pixlo::test::FakeClock;
using pixlo::test::readBack;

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

// A short MJPEG clip of a bouncing ball at 30 frames a second, made with
// GStreamer itself; empty when it could not be made.
QString makeClip(const QString &path, int frames) {
    const QByteArray line =
        QStringLiteral("videotestsrc pattern=ball num-buffers=%1 ! "
                       "video/x-raw,width=160,height=120,framerate=30/1 ! jpegenc ! avimux ! "
                       "filesink location=\"%2\"")
            .arg(frames)
            .arg(path)
            .toUtf8();
    GstElement *pipeline = gst_parse_launch(line.constData(), nullptr);
    if (!pipeline)
        return {};
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool made = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made ? path : QString();
}

// Takes decoders of a type out of decodebin's choice while it lives.
struct HiddenDecoders {
    QList<GstPluginFeature *> features;
    QList<guint> ranks;
    explicit HiddenDecoders(const char *caps) {
        GstCaps *sought = gst_caps_from_string(caps);
        GList *decoders =
            gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
        GList *matching = gst_element_factory_list_filter(decoders, sought, GST_PAD_SINK, FALSE);
        for (GList *l = matching; l; l = l->next) {
            auto *feature = GST_PLUGIN_FEATURE(l->data);
            features << GST_PLUGIN_FEATURE(gst_object_ref(feature));
            ranks << gst_plugin_feature_get_rank(feature);
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        }
        gst_plugin_feature_list_free(matching);
        gst_plugin_feature_list_free(decoders);
        gst_caps_unref(sought);
    }
    ~HiddenDecoders() {
        for (int i = 0; i < features.size(); ++i) {
            gst_plugin_feature_set_rank(features[i], ranks[i]);
            gst_object_unref(features[i]);
        }
    }
};

} // namespace

class SnappyTest : public QObject {
    Q_OBJECT
private:
    FakeClock m_clock;
    std::unique_ptr<Snappy> m_device;
    QTemporaryDir m_dir;

    // Starts one snap from a file played through decodebin, as a user's
    // source description reads it; false when the snap did not end in time.
    bool snapFromFile(const QString &path, const EventLog &log) {
        m_device->setSourceResolver(
            SourceResolver(QStringLiteral("filesrc location=\"%1\" ! decodebin").arg(path)));
        m_device->setLinger(0);
        m_device->snap();
        return QTest::qWaitFor([&] { return log.events.size() >= 2; });
    }

private slots:
    void init() {
        m_device = std::make_unique<Snappy>(SourceResolver(), &m_clock);
        changeProperties(*m_device,
                         [](DeviceProperties &p) { p.printerPort = portWithoutCamera(); });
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
        changeProperties(*m_device, [](DeviceProperties &p) { p.printerPort = 2; });
        EventLog log(*m_device);
        m_device->prepareToSnap();
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"ready", "snapped", "picture"}));
        m_device->snap();
        QTRY_COMPARE(log.events.count("picture"), 2);
        QCOMPARE(m_device->sourceDescription(),
                 QString("built-in test source (no camera at /dev/video1)"));
        QCOMPARE(probed, QStringList{"/dev/video1"});

        changeProperties(*m_device, [](DeviceProperties &p) { p.cameraInput = true; });
        m_device->sourceDescription();
        changeProperties(*m_device, [](DeviceProperties &p) { p.printerPort = 3; });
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
        m_device->setSnapSize(FrameSource::kTestWidth, FrameSource::kTestHeight);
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
        m_device->setSnapSize(size.width(), size.height());
        const SaveRequest save{m_dir.filePath(QStringLiteral("PX_00001.") + type),
                               *pictureTypeNamed(type)};
        EventLog log(*m_device);

        QElapsedTimer timer;
        timer.start();
        m_device->snap(save); // without prepareToSnap
        QVERIFY(log.events.isEmpty());
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(m_device->picture().size(), size);
        QString error;
        QVERIFY2(m_device->savePicture(save, &error), qPrintable(error));
        qInfo("cold snap and save of %s %dx%d: %lld ms", qPrintable(type), size.width(),
              size.height(), timer.elapsed());

        QString readError;
        const QImage back = readBack(save.fileName, {}, &readError);
        QVERIFY2(!back.isNull(), qPrintable(readError));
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
        m_device->setColourDepth(8);
        EventLog log(*m_device);
        m_device->snap(SaveRequest{QString(), *pictureTypeNamed(snapType), 60});
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));

        const SaveRequest save{m_dir.filePath("SAVED." + saveType), *pictureTypeNamed(saveType),
                               saveQuality};
        QString error;
        QVERIFY2(m_device->savePicture(save, &error), qPrintable(error));
        QByteArray expected;
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(encodePicture(m_device->picture(), saveType, saveQuality, &buffer, &error));
        QFile saved(save.fileName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == expected);
    }

    // The worker writes the picture in the directory of the name the save is
    // set to at the snap, so the save step only syncs it and puts it in
    // place. While it waits nothing under a name a glob of the pictures
    // takes stands there: no name at all, or on a file system without
    // unnamed files a hidden one. A save under another name, an abort or a
    // refused rename leave nothing behind.
    void aSnapIsWrittenAheadOfItsSave_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("before"); // what happens between the snap and the save
        QTest::addColumn<bool>("unnamed");   // the file system makes files without a name
        for (const char *type : {"PNG", "BMP"}) {
            for (const char *before : {"nothing", "another name", "abort", "a directory"})
                QTest::addRow("%s, %s", type, before) << type << before << true;
        }
        for (const char *before : {"nothing", "abort", "a directory"})
            QTest::addRow("PNG, %s, hidden file", before) << "PNG" << before << false;
    }
    void aSnapIsWrittenAheadOfItsSave() {
        QFETCH(QString, type);
        QFETCH(QString, before);
        QFETCH(bool, unnamed);
        FileReplacement::setUnnamedFilesAllowed(unnamed);
        const auto restore = qScopeGuard([] { FileReplacement::setUnnamedFilesAllowed(true); });
        const QDir dir(m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128)));
        QVERIFY(dir.mkpath("."));
        const auto everything = [&dir] {
            return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        SaveRequest save{dir.filePath("PX_00001." + type), *pictureTypeNamed(type)};
        const QString snapName = save.fileName;
        EventLog log(*m_device);
        m_device->snap(save);
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(dir.entryList({"PX_*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        if (unnamed) {
            QCOMPARE(everything(), QStringList());
        } else {
            QCOMPARE(everything().size(), 1);
            QVERIFY2(QRegularExpression("^\\.PX_00001\\." + type + "\\.pixlo-[A-Za-z0-9]{6}$")
                         .match(everything().first())
                         .hasMatch(),
                     qPrintable(everything().first()));
        }

        QString error;
        if (before == "another name") {
            save.fileName = dir.filePath("PX_00002." + type);
        } else if (before == "abort") {
            m_device->abort();
            QCOMPARE(everything(), QStringList());
        } else if (before == "a directory") {
            QVERIFY(dir.mkpath(snapName + "/inside"));
            QVERIFY(!m_device->savePicture(save, &error));
            QVERIFY2(error.startsWith("Cannot write " + QDir::toNativeSeparators(snapName) + ": "),
                     qPrintable(error));
            QCOMPARE(everything(), QStringList{"PX_00001." + type});
            QVERIFY(QFileInfo(snapName).isDir());
            return;
        }
        QVERIFY2(m_device->savePicture(save, &error), qPrintable(error));
        QCOMPARE(everything(), QStringList{QFileInfo(save.fileName).fileName()});
        QByteArray expected;
        QVERIFY(encodePicture(m_device->picture(), type, save.jpegQuality, &expected, &error));
        QFile saved(save.fileName);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == expected);
    }

    // A source opened for the snap skips its first N frames (a camera's
    // exposure settles meanwhile): the picture is made from frame N + 1 or a
    // later one, never from the warm-up; ready comes after the warm-up too.
    void warmUpFramesOfAFreshSourceAreSkipped_data() {
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<int>("frames");
        QTest::newRow("snap, 5") << false << 5;
        QTest::newRow("prepared, 5") << true << 5;
        QTest::newRow("snap, 40") << false << 40;
    }
    void warmUpFramesOfAFreshSourceAreSkipped() {
        QFETCH(bool, prepared);
        QFETCH(int, frames);
        m_device->setWarmUpFrames(frames);
        EventLog log(*m_device);
        if (prepared) {
            m_device->prepareToSnap();
            QTRY_COMPARE(log.events, QStringList{"ready"});
        }
        m_device->snap();
        QTRY_VERIFY(log.events.contains(QStringLiteral("picture")));
        QVERIFY2(m_device->pictureFrameSequence() > quint64(frames),
                 qPrintable(QString::number(m_device->pictureFrameSequence())));
        QCOMPARE(m_device->picture().size(), QSize(320, 240));
    }

    // A source already running (the live view on, or still open a moment
    // after a snap) is not held up: the picture comes from the frames it is
    // delivering, though the warm-up set now is longer than the grab's
    // time-out would wait for (300 frames are ten seconds).
    void aRunningSourceSkipsNoFrames_data() {
        QTest::addColumn<bool>("liveView");
        QTest::newRow("live view on") << true;
        QTest::newRow("open after a snap") << false;
    }
    void aRunningSourceSkipsNoFrames() {
        QFETCH(bool, liveView);
        EventLog log(*m_device);
        if (liveView) {
            QSignalSpy live(m_device.get(), &CaptureDevice::liveFrame);
            m_device->setLiveView(true);
            QTRY_VERIFY(live.count() >= 1);
        } else {
            m_device->snap();
            QTRY_VERIFY(log.events.contains(QStringLiteral("picture")));
            m_device->abort();
            log.events.clear();
        }
        m_device->setWarmUpFrames(300);
        m_device->snap();
        QTRY_VERIFY(log.events.contains(QStringLiteral("picture")));
        QVERIFY(m_device->pictureFrameSequence() < 300);
        QVERIFY(!log.events.contains(QStringLiteral("failed")));
    }

    void stillVideoSnaps() {
        changeProperties(*m_device, [](DeviceProperties &p) {
            p.stillVideo = 1;
            p.cameraInput = true; // the other test picture
        });
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(m_device->picture().size(), QSize(320, 240));
    }

    // The ring keeps as many frames as it is told, and scales down those
    // larger than the size it is given as they arrive (never up); frames to
    // be scaled are not kept while none are wanted, so none is stale later.
    void keptFramesAreFewAndScaledDown() {
        FrameSource source;
        source.setKeptFrames(1, QSize(160, 120));
        QString error;
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::Custom;
        choice.launch = "videotestsrc is-live=true ! video/x-raw,width=320,height=240";
        QVERIFY2(source.start(choice, &error), qPrintable(error));
        QTRY_VERIFY(source.latestSequence() >= 3);
        QList<FrameSource::Frame> frames = source.newestFrames(4);
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first().image.size(), QSize(160, 120));
        QCOMPARE(frames.first().reducedTo, QSize(160, 120));

        source.setKeptFrames(4, QSize(640, 480));
        QTRY_COMPARE(source.newestFrames(4).size(), 4);
        frames = source.newestFrames(1);
        QCOMPARE(frames.first().image.size(), QSize(320, 240));
        QVERIFY(frames.first().reducedTo.isEmpty());

        source.setKeptFrames(1, QSize(160, 120));
        QCOMPARE(source.newestFrames(4).size(), 1);
        source.setFramesWanted(false);
        QTRY_VERIFY(!source.hasFrame());
        source.setFramesWanted(true);
        QTRY_VERIFY(source.hasFrame());
    }

    // From a source larger than the snap size, whose frames are scaled down
    // as they arrive, the picture is the one the whole frame makes, also when
    // the snap size changes after the source was prepared.
    // The live view on changes nothing in the picture: its frames are
    // kept whole while shown, and the snap scales them as they would have
    // been scaled on arrival.
    void aLargeSourceMakesThePictureOfTheWholeFrame_data() {
        QTest::addColumn<bool>("adjusted");
        QTest::addColumn<bool>("live");
        QTest::newRow("neutral") << false << false;
        QTest::newRow("sharpened, 16-bit") << true << false;
        QTest::newRow("neutral, live view on") << false << true;
        QTest::newRow("sharpened, 16-bit, live view on") << true << true;
    }
    void aLargeSourceMakesThePictureOfTheWholeFrame() {
        QFETCH(bool, adjusted);
        QFETCH(bool, live);
        // The same still picture in every frame.
        const QString launch = "videotestsrc pattern=pinwheel ! video/x-raw,width=1280,height=960";
        FrameSource whole;
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::Custom;
        choice.launch = launch;
        QString error;
        QVERIFY2(whole.start(choice, &error), qPrintable(error));
        QTRY_VERIFY(whole.hasFrame());
        const QImage frame = whole.newestFrames(1).first().image.copy();
        whole.stop();

        m_device->setSourceResolver(SourceResolver(launch));
        if (adjusted) {
            changeProperties(*m_device, [](DeviceProperties &p) {
                p.sharpness = 20;
                p.colorDepth = 16;
            });
        }
        const DeviceProperties &p = m_device->properties();
        EventLog log(*m_device);
        QSignalSpy liveFrames(m_device.get(), &CaptureDevice::liveFrame);
        if (live) {
            m_device->setPreviewSize(QSize(327, 239));
            m_device->setLiveView(true);
            QTRY_VERIFY(liveFrames.count() >= 2);
            QCOMPARE(liveFrames.last().at(0).value<QImage>().size(), QSize(327, 239));
        }
        for (const QSize &size : {QSize(500, 375), QSize(640, 480)}) {
            m_device->setSnapSize(300, 200);
            m_device->prepareToSnap();
            QTRY_VERIFY(log.events.contains("ready"));
            m_device->setSnapSize(size.width(), size.height());
            log.events.clear();
            m_device->snap();
            QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
            QCOMPARE(m_device->picture(), processFrame(frame, p));
            log.events.clear();
        }
    }

    // The grab time-out waits for each frame, not for all four: a slow source
    // still gives a "Still Video" picture.
    void stillVideoFromASlowSource() {
        m_device->setSourceResolver(
            SourceResolver("videotestsrc is-live=true ! video/x-raw,framerate=4/1"));
        m_device->setGrabTimeout(600); // a frame every 250 ms; the four take 750 ms or more
        changeProperties(*m_device, [](DeviceProperties &p) { p.stillVideo = 1; });
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE_WITH_TIMEOUT(log.events, (QStringList{"snapped", "picture"}), 10000);
    }

    void abortIsHarmlessAndDropsThePendingGrab() {
        EventLog log(*m_device);
        m_device->abort();
        m_device->abort();
        QVERIFY(!m_device->isSourceOpen());
        QString error;
        QVERIFY(!m_device->savePicture(SaveRequest{m_dir.filePath("NONE.PCX")},
                                       &error)); // nothing snapped yet
        QVERIFY(!error.isEmpty());

        m_device->snap();
        m_device->abort(); // the first grab is dropped: it ends as a failure, later ...
        QVERIFY(log.events.isEmpty());
        m_device->snap(); // ... and only this one delivers
        QTRY_COMPARE(log.events, (QStringList{"failed", "snapped", "picture"}));
        QVERIFY(!m_device->isSourceOpen()); // the built-in source pauses at once

        // Any other live source lingers, then closes. The linger is long
        // enough that a busy machine (a sanitizer build) still sees the
        // source open right after the abort.
        m_device->setSourceResolver(SourceResolver("videotestsrc is-live=true"));
        m_device->setLinger(1000);
        m_device->snap();
        QTRY_COMPARE(log.events.count("picture"), 2);
        m_device->abort(); // nothing in flight: no event
        QVERIFY(m_device->isSourceOpen());
        QTRY_VERIFY(!m_device->isSourceOpen());
        QCOMPARE(log.events, (QStringList{"failed", "snapped", "picture", "snapped", "picture"}));
    }

    // A file stands in for a tape: it plays on in real time from its opening,
    // whether or not the device lingers, so snaps some time apart take
    // different frames, and it starts again at its end instead of failing.
    void fileSourcePlaysOn() {
        const QString clip = makeClip(m_dir.filePath("clip.avi"), 150);
        QVERIFY(!clip.isEmpty());
        EventLog log(*m_device);
        QVERIFY(snapFromFile(clip, log));
        QCOMPARE(log.events, (QStringList{"snapped", "picture"}));
        const QImage first = m_device->picture();
        auto snapAnother = [&] {
            m_device->abort();
            const int pictures = log.events.count("picture");
            m_device->snap();
            return QTest::qWaitFor([&] { return log.events.count("picture") > pictures; });
        };
        QTRY_VERIFY(snapAnother() && m_device->picture() != first);
        QVERIFY(!log.events.contains("failed"));
    }

    // A 16-bit PNG read through decodebin keeps its colours (GStreamer's own
    // PNG decoder mixes up the channels at that depth).
    void sixteenBitPngKeepsItsColours() {
        QImage halves(160, 120, QImage::Format_RGBX64);
        halves.fill(QColor(Qt::blue));
        for (int y = 0; y < halves.height(); ++y)
            for (int x = 0; x < halves.width() / 2; ++x)
                halves.setPixelColor(x, y, QColor(Qt::red));
        const QString path = m_dir.filePath("deep.png");
        QVERIFY(halves.save(path));
        QCOMPARE(QImageReader(path).imageFormat(), QImage::Format_RGBX64); // really 16-bit
        EventLog log(*m_device);
        QVERIFY(snapFromFile(path, log));
        QCOMPARE(log.events, (QStringList{"snapped", "picture"}));
        const QImage picture = m_device->picture();
        const int y = picture.height() / 2;
        QCOMPARE(QColor(picture.pixel(picture.width() / 4, y)), QColor(Qt::red));
        QCOMPARE(QColor(picture.pixel(3 * picture.width() / 4, y)), QColor(Qt::blue));
    }

    void fileSourceStartsAgainAtItsEnd() {
        const int clipFrames = 10;
        const QString clip = makeClip(m_dir.filePath("short.avi"), clipFrames);
        QVERIFY(!clip.isEmpty());
        FrameSource source;
        QSignalSpy failures(&source, &FrameSource::failed);
        SourceChoice choice;
        choice.kind = SourceChoice::Kind::Custom;
        choice.launch = QStringLiteral("filesrc location=\"%1\" ! decodebin").arg(clip);
        QString error;
        QVERIFY2(source.start(choice, &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(source.latestSequence() > quint64(3 * clipFrames), 20000);
        QVERIFY(source.playsOn());
        QVERIFY(failures.isEmpty());
    }

    // A decoder that is not installed is named in the failure, as GStreamer
    // describes it, whether the stream fails or only stalls.
    void missingDecoderIsNamed() {
        const QString clip = makeClip(m_dir.filePath("mjpeg.avi"), 30);
        QVERIFY(!clip.isEmpty());
        HiddenDecoders hidden("image/jpeg");
        QVERIFY(!hidden.features.isEmpty());
        m_device->setSourceResolver(
            SourceResolver(QStringLiteral("filesrc location=\"%1\" ! decodebin").arg(clip)));
        m_device->setGrabTimeout(2000);
        EventLog log(*m_device);
        m_device->snap();
        QTRY_COMPARE(log.events, QStringList{"failed"});
        qInfo("%s", qPrintable(log.failure));
        QVERIFY2(log.failure.contains("plug-in is missing: JPEG"), qPrintable(log.failure));
    }

    // The built-in source in place of a camera the user asked for says so
    // with every snap, naming the node; a new user's default port does not.
    void standInForMissingCameraIsReported_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("notice");
        QTest::newRow("LPT1 by default") << 1 << false << QString();
        QTest::newRow("LPT1 chosen") << 1 << true << QString("/dev/video0 (LPT1)");
        QTest::newRow("LPT2") << 2 << false << QString("/dev/video1 (LPT2)");
        QTest::newRow("LPT3 chosen") << 3 << true << QString("/dev/video2 (LPT3)");
    }
    void standInForMissingCameraIsReported() {
        QFETCH(int, port);
        QFETCH(bool, chosen);
        QFETCH(QString, notice);
        m_device->setSourceResolver(
            SourceResolver(QString(), [](const QString &) { return false; }));
        changeProperties(*m_device, [&](DeviceProperties &p) {
            p.printerPort = port;
            p.portChosen = chosen;
        });
        QSignalSpy notices(m_device.get(), &CaptureDevice::sourceNotice);
        EventLog log(*m_device);
        for (int snaps = 1; snaps <= 2; ++snaps) {
            m_device->snap();
            QTRY_COMPARE(log.events.count("picture"), snaps);
        }
        if (notice.isEmpty()) {
            QVERIFY(notices.isEmpty());
            return;
        }
        QCOMPARE(notices.size(), 2);
        const QString text = notices.first().first().toString();
        QVERIFY2(text.contains(notice) && text.contains("built-in test source"), qPrintable(text));
    }

    // A change of port or input that changes the source is announced once,
    // later; one that leaves it as described is not.
    void sourceChangeIsAnnounced() {
        m_device->setSourceResolver(
            SourceResolver(QString(), [](const QString &node) { return node == "/dev/video1"; }));
        changeProperties(*m_device, [](DeviceProperties &p) { p.printerPort = 1; });
        m_device->sourceDescription(); // what the window shows
        QSignalSpy changes(m_device.get(), &CaptureDevice::sourceChanged);
        changeProperties(*m_device, [](DeviceProperties &p) { p.cameraInput = true; });
        changeProperties(*m_device, [](DeviceProperties &p) { p.printerPort = 2; });
        QVERIFY(changes.isEmpty());
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toString(), QString("camera /dev/video1"));
    }

    // The window's copy of the picture is scaled with it on the worker, as
    // the picture box would scale it on each paint.
    void previewIsMadeWithThePicture() {
        EventLog log(*m_device);
        m_device->setPreviewSize(QSize(160, 100));
        m_device->snap();
        QTRY_COMPARE(log.events, (QStringList{"snapped", "picture"}));
        QCOMPARE(m_device->preview(),
                 m_device->picture().scaled(QSize(160, 100), Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation));
    }

    void badSourceFails_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("named");
        QTest::newRow("no such element")
            << QByteArray("nosuchelement_xyz") << "no element \"nosuchelement_xyz\"";
        QTest::newRow("no frames")
            << QByteArray("videotestsrc is-live=true ! valve drop=true") << "within 0.3 seconds";
    }
    void badSourceFails() {
        QFETCH(QByteArray, source);
        QFETCH(QString, named);
        m_device->setSourceResolver(SourceResolver(QString::fromUtf8(source)));
        m_device->setGrabTimeout(300);
        QVERIFY(m_device->sourceDescription().startsWith("PIXLO_SOURCE: "));
        const SaveRequest save{m_dir.filePath(QStringLiteral("BAD.PCX"))};
        EventLog log(*m_device);
        m_device->prepareToSnap();
        m_device->snap(save);
        QVERIFY(log.events.isEmpty());
        QTRY_VERIFY(log.events.contains("failed"));
        QCOMPARE(log.events, QStringList{"failed"});
        QVERIFY2(log.failure.contains(named), qPrintable(log.failure));
        QString error;
        QVERIFY(!m_device->savePicture(save, &error));
        QVERIFY(!QFileInfo::exists(save.fileName));
    }
};

QTEST_MAIN(SnappyTest)
#include "tst_snappy.moc"
