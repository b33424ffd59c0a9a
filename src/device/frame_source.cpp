#include "device/frame_source.h"

#include "device/decoder_choice.h"
#include "device/gst_elements.h"
#include "device/gst_pointers.h"

#include <QFileInfo>
#include <QMetaObject>

#include <gst/base/gstbasesrc.h>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace pixlo {

namespace {

const char kSinkName[] = "pixlosink";
const char kCameraName[] = "pixlocam";

// A mapped video frame kept alive by the QImage that shows its memory.
struct MappedFrame {
    GstVideoFrame frame;
};

void releaseMappedFrame(void *info) {
    auto *mapped = static_cast<MappedFrame *>(info);
    gst_video_frame_unmap(&mapped->frame);
    delete mapped;
}

// The sample's BGRx picture as a read-only QImage over the buffer's memory,
// without copying; the buffer is held until the last copy of the image goes.
QImage wrapSample(GstSample *sample) {
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx)
        return {};
    auto *mapped = new MappedFrame;
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) { // holds a buffer ref
        delete mapped;
        return {};
    }
    QImage image(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                 GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                 GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                 releaseMappedFrame, mapped);
    if (image.isNull())
        releaseMappedFrame(mapped); // Qt does not take the cleanup for a null image
    return image;
}

// The capture time of the sample's frame on GLib's monotonic clock: its
// running time plus the pipeline's base time is a time of the pipeline clock,
// moved onto the monotonic clock by the two clocks' readings now. 0 when the
// frame carries no time stamp.
qint64 captureTimeUs(GstElement *sink, GstSample *sample) {
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    const GstSegment *segment = gst_sample_get_segment(sample);
    if (!buffer || !segment || segment->format != GST_FORMAT_TIME ||
        !GST_BUFFER_PTS_IS_VALID(buffer))
        return 0;
    const GstClockTime running =
        gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    GstClock *clock = gst_element_get_clock(sink);
    if (!clock || !GST_CLOCK_TIME_IS_VALID(running)) {
        if (clock)
            gst_object_unref(clock);
        return 0;
    }
    const GstClockTime clockNow = gst_clock_get_time(clock);
    const gint64 monotonicNow = g_get_monotonic_time();
    gst_object_unref(clock);
    const GstClockTimeDiff age =
        GstClockTimeDiff(clockNow) - GstClockTimeDiff(gst_element_get_base_time(sink) + running);
    return monotonicNow - age / 1000;
}

// Chooses input 0 (tape) or 1 (camera) on a V4L2 device that has more than one
// input. Best effort: the device is opened by v4l2src in READY, and its input
// is set through the descriptor that v4l2src exposes.
void selectCameraInput(GstElement *pipeline, bool cameraInput) {
    ElementPtr camera(gst_bin_get_by_name(GST_BIN(pipeline), kCameraName));
    if (!camera || gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return; // a failure to open shows again, with its reason, on the way to PAUSED
    int fd = -1;
    g_object_get(camera.get(), "device-fd", &fd, nullptr);
    if (fd < 0)
        return;
    v4l2_input second{};
    second.index = 1;
    if (ioctl(fd, VIDIOC_ENUMINPUT, &second) != 0)
        return; // only one input
    int index = cameraInput ? 1 : 0;
    ioctl(fd, VIDIOC_S_INPUT, &index);
}

QString quoted(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

// ---- source selection ----------------------------------------------------

QString SourceChoice::description() const {
    switch (kind) {
    case Kind::Camera:
        return QStringLiteral("camera %1").arg(device);
    case Kind::Custom:
        return QStringLiteral("PIXLO_SOURCE: %1").arg(launch);
    case Kind::TestSource:
        break;
    }
    if (!missingCamera.isEmpty())
        return QStringLiteral("built-in test source (no camera at %1)").arg(missingCamera);
    return QStringLiteral("built-in test source");
}

QString cameraNodeForPort(int printerPort) {
    if (printerPort < 1 || printerPort > 3)
        return {};
    return QStringLiteral("/dev/video%1").arg(printerPort - 1);
}

SourceChoice chooseSource(int printerPort, bool cameraInput, const QString &pixloSource,
                          const std::function<bool(const QString &)> &isCamera) {
    SourceChoice choice;
    choice.cameraInput = cameraInput;
    const QString launch = pixloSource.trimmed();
    if (!launch.isEmpty()) {
        choice.kind = SourceChoice::Kind::Custom;
        choice.launch = launch;
        return choice;
    }
    const QString node = cameraNodeForPort(printerPort);
    if (!node.isEmpty() && isCamera && isCamera(node)) {
        choice.kind = SourceChoice::Kind::Camera;
        choice.device = node;
        return choice;
    }
    choice.missingCamera = node;
    return choice;
}

std::optional<QString> videoCaptureCard(const QString &node) {
    if (!QFileInfo::exists(node))
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    v4l2_capability cap{};
    const bool queried = ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0;
    ::close(fd);
    if (!queried)
        return std::nullopt;
    const quint32 caps =
        (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
        return std::nullopt;
    const auto *card = reinterpret_cast<const char *>(cap.card);
    return QString::fromUtf8(card, int(qstrnlen(card, sizeof cap.card))).trimmed();
}

bool isVideoCaptureDevice(const QString &node) {
    return videoCaptureCard(node).has_value();
}

// ---- the pipeline ----------------------------------------------------------

// Pipelines still being stopped, so that the owner can wait for them at its end.
struct FrameSource::Teardowns {
    std::mutex mutex;
    std::condition_variable done;
    int pending = 0;
};

// One pipeline and what its threads share. The streaming threads reach it
// through the sink's handoff signal and the bus sync handler; its control thread
// makes every state change and frees the pipeline at the end, after which no
// callback runs. The owner lets it go by clearing `owner`: nothing is posted
// to the owner after that.
struct FrameSource::Run {
    enum class Target { Playing, Paused, Stopped };

    quint64 id = 0;
    SourceChoice choice;
    ElementPtr pipeline;
    ElementPtr sink;
    BusPtr bus;
    std::shared_ptr<Teardowns> teardowns;

    std::atomic<bool> settling{false};
    std::atomic<bool> noticePending{false};
    std::atomic<bool> framesWanted{true};
    std::atomic<bool> playsOn{false};
    std::atomic<bool> starting{true}; // until the first state change has returned
    int seen = 0;                     // streaming thread only
    gint64 firstFrameUs = -1;         // streaming thread only

    mutable std::mutex mutex; // guards everything below
    std::condition_variable wake;
    FrameSource *owner = nullptr;
    Target target = Target::Playing;
    bool rewind = false;
    bool problemReported = false;
    QList<Frame> ring;
    int ringSize = kRingSize;
    QSize reduceTo;
    std::shared_ptr<const LiveFrameMaker> liveMaker;
    QImage liveFrame; // made, not yet taken by the owner
    quint64 liveSequence = 0;
    quint64 sequence = 0;
    quint64 framesThisPass = 0; // since the start or the last return to the beginning
    QStringList missing;

    // Any thread; the mutex held. The first problem goes to the owner, later.
    void reportLocked(const QString &reason) {
        if (problemReported || !owner)
            return;
        problemReported = true;
        FrameSource *to = owner;
        const quint64 runId = id;
        QMetaObject::invokeMethod(
            to, [to, runId, reason] { to->onProblem(runId, reason); }, Qt::QueuedConnection);
    }
    void report(const QString &reason) {
        const std::lock_guard<std::mutex> lock(mutex);
        reportLocked(reason);
    }

    // A failure, naming the plug-ins GStreamer found missing on the way.
    QString explainLocked(const QString &reason) const {
        if (missing.isEmpty())
            return reason;
        return QStringLiteral("a GStreamer plug-in is missing: %1 (%2)")
            .arg(missing.join(QStringLiteral("; ")), reason);
    }

    // Streaming thread: a new frame handed to the sink, with the caps and
    // segment it came under. The sink keeps no frame once it has handed it
    // on, so a source's buffer comes back to it as soon as the frame is let
    // go here (a sink that kept the last frame would have the source make
    // one more buffer, for good: a large one with a large source).
    static void onHandoff(GstElement *sink, GstBuffer *buffer, GstPad *pad, gpointer user) {
        GstCaps *caps = gst_pad_get_current_caps(pad);
        GstEvent *segmentEvent = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
        const GstSegment *segment = nullptr;
        if (segmentEvent)
            gst_event_parse_segment(segmentEvent, &segment);
        SamplePtr sample(gst_sample_new(buffer, caps, segment, nullptr));
        if (segmentEvent)
            gst_event_unref(segmentEvent);
        if (caps)
            gst_caps_unref(caps);
        onNewSample(static_cast<Run *>(user), sink, std::move(sample));
    }

    // Streaming thread: a new frame.
    static GstFlowReturn onNewSample(Run *run, GstElement *sink, SamplePtr sample) {
        if (!sample)
            return GST_FLOW_OK;
        if (run->settling.load()) {
            const gint64 now = g_get_monotonic_time();
            if (run->firstFrameUs < 0)
                run->firstFrameUs = now;
            if (run->seen < kSettleFrames && now - run->firstFrameUs < gint64(kSettleMs) * 1000) {
                ++run->seen;
                return GST_FLOW_OK; // still settling: drop it
            }
            run->settling = false;
        }
        const qint64 captured = captureTimeUs(sink, sample.get());
        QImage image = wrapSample(sample.get());
        sample.reset();
        if (image.isNull())
            return GST_FLOW_OK;
        QSize reduceTo;
        bool showing = false;
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            reduceTo = run->reduceTo;
            showing = run->liveMaker != nullptr && run->framesWanted.load();
        }
        // A frame shown live is kept whole: the live frame is made from it,
        // and a snap that takes it scales it the same way as it would have
        // been scaled here.
        const bool reduce = !showing && !reduceTo.isEmpty() && image.size() != reduceTo &&
                            image.width() >= reduceTo.width() &&
                            image.height() >= reduceTo.height();
        QList<Frame> dropped; // released outside the lock
        if (reduce && !run->framesWanted.load()) {
            const std::lock_guard<std::mutex> lock(run->mutex);
            ++run->framesThisPass;
            dropped.swap(run->ring);
            return GST_FLOW_OK;
        }
        if (reduce) {
            // The same smooth scaling the picture gets later, so that it
            // comes out the same; the source's buffer goes back to it at once.
            image = image.scaled(reduceTo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        std::shared_ptr<const LiveFrameMaker> maker;
        quint64 sequence = 0;
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            sequence = ++run->sequence;
            run->ring.append(Frame{sequence, image, captured, reduce ? reduceTo : QSize()});
            ++run->framesThisPass;
            while (run->ring.size() > run->ringSize)
                dropped.append(run->ring.takeFirst());
            if (run->liveFrame.isNull() && run->framesWanted.load())
                maker = run->liveMaker;
        }
        // Made outside the lock: a snap may take the ring's frames meanwhile.
        QImage live = maker ? (*maker)(image) : QImage();
        image = QImage();
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            if (!live.isNull() && run->liveMaker == maker) {
                run->liveFrame = std::move(live);
                run->liveSequence = sequence;
            }
            // Only while someone waits for frames: a source that plays on
            // between snaps does not wake the GUI thread for each frame.
            if (run->owner && run->framesWanted.load() && !run->noticePending.exchange(true)) {
                FrameSource *owner = run->owner;
                const quint64 id = run->id;
                QMetaObject::invokeMethod(
                    owner, [owner, id] { owner->onFrameNotice(id); }, Qt::QueuedConnection);
            }
        }
        return GST_FLOW_OK;
    }

    // Any thread: errors, missing plug-ins and the end of the stream. Every
    // message is dropped here, so none is queued on a bus no one reads; a
    // dropped message is the handler's to unref (each holds its element, and
    // through it the pipeline with its bus's socket pair).
    static GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer user) {
        auto *run = static_cast<Run *>(user);
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(message)) {
                gchar *description = gst_missing_plugin_message_get_description(message);
                const std::lock_guard<std::mutex> lock(run->mutex);
                const QString text = QString::fromUtf8(description);
                if (!run->missing.contains(text))
                    run->missing << text;
                g_free(description);
            }
            break;
        case GST_MESSAGE_ERROR: {
            const QString reason = gstErrorText(message);
            const std::lock_guard<std::mutex> lock(run->mutex);
            run->reportLocked(run->explainLocked(reason));
            break;
        }
        case GST_MESSAGE_EOS: {
            const std::lock_guard<std::mutex> lock(run->mutex);
            // A file plays again from its beginning, as long as each pass
            // gives a frame; a live stream that ends has failed.
            if (run->playsOn.load() && run->framesThisPass > 0) {
                run->framesThisPass = 0;
                run->rewind = true;
                run->wake.notify_all();
            } else {
                run->reportLocked(QStringLiteral("the stream ended"));
            }
            break;
        }
        default:
            break;
        }
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    QString refusedReason() const {
        const std::lock_guard<std::mutex> lock(mutex);
        return explainLocked(QStringLiteral("the source refused to start"));
    }

    // The control thread: starts the pipeline, follows the owner's requests,
    // and stops and frees it at the end.
    static void control(std::shared_ptr<Run> run) {
        GstElement *pipeline = run->pipeline.get();
        if (run->choice.kind == SourceChoice::Kind::Camera)
            selectCameraInput(pipeline, run->choice.cameraInput);
        const GstStateChangeReturn paused = gst_element_set_state(pipeline, GST_STATE_PAUSED);
        run->starting = false;
        if (paused == GST_STATE_CHANGE_FAILURE) {
            run->report(run->refusedReason());
        } else {
            run->follow(paused == GST_STATE_CHANGE_NO_PREROLL);
        }
        gst_element_set_state(pipeline, GST_STATE_NULL); // joins the streaming threads
        gst_bus_set_sync_handler(run->bus.get(), nullptr, nullptr, nullptr);
        {
            const std::lock_guard<std::mutex> lock(run->mutex);
            run->ring.clear();
            run->sink.reset();
            run->pipeline.reset();
            run->bus.reset();
        }
        const std::shared_ptr<Teardowns> teardowns = run->teardowns;
        run.reset();
        const std::lock_guard<std::mutex> lock(teardowns->mutex);
        --teardowns->pending;
        teardowns->done.notify_all();
    }

    // Any thread: wakes every source element out of a blocking wait (a
    // connection that hangs while the pipeline starts), as a source's own
    // tear-down would once it could run. Each source's unlock only cancels.
    static void unblockSources(GstElement *pipeline) {
        GstIterator *elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
            auto *element = GST_ELEMENT(g_value_get_object(&item));
            if (GST_IS_BASE_SRC(element)) {
                GstBaseSrcClass *source = GST_BASE_SRC_GET_CLASS(element);
                if (source->unlock)
                    source->unlock(GST_BASE_SRC(element));
            }
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(elements);
    }

    bool stopAsked() const {
        const std::lock_guard<std::mutex> lock(mutex);
        return target == Target::Stopped;
    }

    // Control thread: whether the prerolled stream can seek back to its start
    // (a file can; a stream from a server that is not live cannot, and is
    // closed between snaps like any other). The wait for the preroll is cut
    // into slices, so that a source let go meanwhile (a server that accepts
    // and never sends) is freed at once rather than seconds later: snaps
    // failing faster than that would pile up pipelines, their threads and
    // their sockets.
    bool canReturnToStart() {
        constexpr GstClockTime kSlice = 50 * GST_MSECOND;
        constexpr GstClockTime kLongest = 5 * GST_SECOND;
        GstStateChangeReturn prerolled = GST_STATE_CHANGE_ASYNC;
        for (GstClockTime waited = 0; prerolled == GST_STATE_CHANGE_ASYNC && waited < kLongest;
             waited += kSlice) {
            if (stopAsked())
                return false;
            prerolled = gst_element_get_state(pipeline.get(), nullptr, nullptr, kSlice);
        }
        if (prerolled != GST_STATE_CHANGE_SUCCESS)
            return false;
        GstQuery *query = gst_query_new_seeking(GST_FORMAT_TIME);
        gboolean seekable = FALSE;
        if (gst_element_query(pipeline.get(), query))
            gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
        gst_query_unref(query);
        return seekable;
    }

    // Control thread, the pipeline paused: plays, pauses and rewinds it as
    // asked until it is to stop.
    void follow(bool live) {
        // A camera's first frames are often dark while its exposure adjusts;
        // any other live source is treated alike. The test source and files
        // need none. Live sources pace themselves: their frames are handed
        // over at once; a file plays at its own speed through the clock.
        const bool custom = choice.kind == SourceChoice::Kind::Custom;
        g_object_set(sink.get(), "sync", gboolean(custom && !live), nullptr);
        settling = choice.kind == SourceChoice::Kind::Camera || (custom && live);
        playsOn = custom && !live && canReturnToStart();
        Target current = Target::Paused;
        for (;;) {
            Target wanted;
            bool rewindNow = false;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return target != current || rewind; });
                wanted = target;
                rewindNow = rewind && target != Target::Stopped;
                rewind = false;
            }
            if (wanted == Target::Stopped)
                return;
            if (rewindNow) {
                if (!gst_element_seek_simple(
                        pipeline.get(), GST_FORMAT_TIME,
                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0))
                    report(QStringLiteral("the stream ended and cannot start again"));
                continue;
            }
            const GstState state = wanted == Target::Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED;
            if (gst_element_set_state(pipeline.get(), state) == GST_STATE_CHANGE_FAILURE) {
                report(refusedReason());
                return;
            }
            current = wanted;
        }
    }
};

FrameSource::FrameSource(QObject *parent)
    : QObject(parent), m_teardowns(std::make_shared<Teardowns>()) {
    gst_pb_utils_init(); // descriptions of missing plug-ins
}

FrameSource::~FrameSource() {
    stop();
    // Bounded: a pipeline that hangs in its tear-down is left to its thread.
    std::unique_lock<std::mutex> lock(m_teardowns->mutex);
    m_teardowns->done.wait_for(lock, std::chrono::seconds(2),
                               [this] { return m_teardowns->pending == 0; });
}

QString FrameSource::pipelineDescription(const SourceChoice &choice) {
    const QString toSink =
        QStringLiteral("videoconvert ! video/x-raw,format=BGRx ! fakesink name=%1")
            .arg(QLatin1String(kSinkName));
    switch (choice.kind) {
    case SourceChoice::Kind::Camera:
        return QStringLiteral("v4l2src name=%1 device=%2 ! %3")
            .arg(QLatin1String(kCameraName), quoted(choice.device), toSink);
    case SourceChoice::Kind::Custom:
        return choice.launch + QStringLiteral(" ! ") + toSink;
    case SourceChoice::Kind::TestSource:
        break;
    }
    // Tape: colour bars scrolling sideways; camera: a bouncing ball. Either
    // way every frame differs, and Snappy draws the time of day on the snap.
    const QString pattern = choice.cameraInput ? QStringLiteral("pattern=ball")
                                               : QStringLiteral("pattern=smpte horizontal-speed=4");
    return QStringLiteral("videotestsrc is-live=true %1 ! "
                          "video/x-raw,format=BGRx,width=%2,height=%3,framerate=%4/1 ! "
                          "fakesink name=%5")
        .arg(pattern)
        .arg(kTestWidth)
        .arg(kTestHeight)
        .arg(kTestFps)
        .arg(QLatin1String(kSinkName));
}

bool FrameSource::start(const SourceChoice &choice, QString *error) {
    stop();
    m_choice = choice;
    m_paused = false;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };

    const QByteArray description = pipelineDescription(choice).toUtf8();
    GError *parseError = nullptr;
    GstParseContext *context = gst_parse_context_new();
    GstElement *pipeline = gst_parse_launch_full(description.constData(), context,
                                                 GST_PARSE_FLAG_FATAL_ERRORS, &parseError);
    gchar **missing = gst_parse_context_get_missing_elements(context);
    gst_parse_context_free(context);
    QStringList missingElements;
    for (gchar **name = missing; name && *name; ++name)
        missingElements << QLatin1Char('"') + QString::fromUtf8(*name) + QLatin1Char('"');
    g_strfreev(missing);
    if (pipeline && g_object_is_floating(pipeline))
        gst_object_ref_sink(pipeline);
    ElementPtr owned(pipeline); // a pipeline never started: freed here at once
    if (parseError) {
        const QString reason = QString::fromUtf8(parseError->message);
        g_error_free(parseError);
        if (!missingElements.isEmpty())
            return fail(QStringLiteral("GStreamer has no element %1: the plug-in that holds it "
                                       "is not installed")
                            .arg(missingElements.join(QStringLiteral(", "))));
        return fail(reason);
    }
    if (!pipeline || !GST_IS_BIN(pipeline))
        return fail(QStringLiteral("the pipeline could not be built"));
    preferSoundPngDecoder(pipeline);

    auto run = std::make_shared<Run>();
    run->id = ++m_runCounter;
    run->choice = choice;
    run->owner = this;
    run->teardowns = m_teardowns;
    run->ringSize = m_keptFrames;
    run->reduceTo = m_reduceTo;
    run->liveMaker = m_liveMaker;
    run->sink.reset(gst_bin_get_by_name(GST_BIN(pipeline), kSinkName));
    if (!run->sink ||
        !g_object_class_find_property(G_OBJECT_GET_CLASS(run->sink.get()), "signal-handoffs"))
        return fail(QStringLiteral("the pipeline has no frame sink"));
    run->pipeline = std::move(owned);
    run->bus.reset(gst_element_get_bus(pipeline));

    // In real time, as a display would; each frame handed over as it comes.
    g_object_set(run->sink.get(), "sync", TRUE, "enable-last-sample", FALSE, "signal-handoffs",
                 TRUE, nullptr);
    g_signal_connect(run->sink.get(), "handoff", G_CALLBACK(&Run::onHandoff), run.get());
    gst_bus_set_sync_handler(run->bus.get(), &Run::onBusMessage, run.get(), nullptr);

    {
        const std::lock_guard<std::mutex> lock(m_teardowns->mutex);
        ++m_teardowns->pending;
    }
    std::thread(&Run::control, run).detach();
    m_run = std::move(run);
    return true;
}

void FrameSource::stop() {
    if (!m_run)
        return;
    const std::shared_ptr<Run> run = std::move(m_run);
    m_run.reset();
    m_paused = false;
    ElementPtr starting;
    {
        const std::lock_guard<std::mutex> lock(run->mutex);
        run->owner = nullptr;
        run->target = Run::Target::Stopped;
        run->wake.notify_all();
        if (run->starting.load() && run->pipeline)
            starting.reset(GST_ELEMENT(gst_object_ref(run->pipeline.get())));
    }
    // A source still starting may be waiting for a connection: release it on
    // a helper thread, so that even a source whose release waits cannot hold
    // up this one.
    if (starting)
        std::thread([pipeline = std::move(starting)] {
            Run::unblockSources(pipeline.get());
        }).detach();
}

int FrameSource::pipelinesBeingStopped() const {
    const std::lock_guard<std::mutex> lock(m_teardowns->mutex);
    return m_teardowns->pending - (m_run ? 1 : 0);
}

bool FrameSource::isRunning() const {
    return m_run != nullptr;
}

void FrameSource::pause() {
    if (!m_run || m_paused)
        return;
    m_paused = true;
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    m_run->target = Run::Target::Paused;
    m_run->wake.notify_all();
}

void FrameSource::resume() {
    if (!m_run || !m_paused)
        return;
    m_paused = false;
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    m_run->ring.clear(); // those frames are of the moment of the pause
    m_run->target = Run::Target::Playing;
    m_run->wake.notify_all();
}

void FrameSource::setFramesWanted(bool wanted) {
    if (m_run)
        m_run->framesWanted = wanted;
}

void FrameSource::setKeptFrames(int count, const QSize &reduceTo) {
    m_keptFrames = qMax(1, count);
    m_reduceTo = reduceTo;
    if (!m_run)
        return;
    QList<Frame> dropped; // released outside the lock
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    m_run->ringSize = m_keptFrames;
    m_run->reduceTo = m_reduceTo;
    while (m_run->ring.size() > m_run->ringSize)
        dropped.append(m_run->ring.takeFirst());
}

void FrameSource::setLiveFrameMaker(LiveFrameMaker maker) {
    m_liveMaker = maker ? std::make_shared<const LiveFrameMaker>(std::move(maker)) : nullptr;
    if (!m_run)
        return;
    QImage stale; // released outside the lock
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    m_run->liveMaker = m_liveMaker;
    stale = std::move(m_run->liveFrame); // made the old way
    m_run->liveFrame = QImage();
}

bool FrameSource::playsOn() const {
    return m_run && m_run->playsOn.load();
}

QStringList FrameSource::missingPlugins() const {
    if (!m_run)
        return {};
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    return m_run->missing;
}

quint64 FrameSource::latestSequence() const {
    if (!m_run)
        return 0;
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    return m_run->sequence;
}

bool FrameSource::hasFrame() const {
    if (!m_run)
        return false;
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    return !m_run->ring.isEmpty();
}

QList<FrameSource::Frame> FrameSource::newestFrames(int count) const {
    if (!m_run || count <= 0)
        return {};
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    return m_run->ring.mid(qMax(0, m_run->ring.size() - count));
}

QList<FrameSource::Frame> FrameSource::framesAfter(quint64 sequence) const {
    QList<Frame> frames;
    if (!m_run)
        return frames;
    const std::lock_guard<std::mutex> lock(m_run->mutex);
    for (const Frame &frame : qAsConst(m_run->ring))
        if (frame.sequence > sequence)
            frames.append(frame);
    return frames;
}

void FrameSource::onFrameNotice(quint64 runId) {
    if (!m_run || m_run->id != runId)
        return; // from a pipeline that is gone
    m_run->noticePending = false;
    QImage live;
    quint64 liveSequence = 0;
    {
        const std::lock_guard<std::mutex> lock(m_run->mutex);
        live = std::move(m_run->liveFrame);
        m_run->liveFrame = QImage();
        liveSequence = m_run->liveSequence;
    }
    if (!live.isNull()) {
        emit liveFrameMade(live, liveSequence);
        if (!m_run || m_run->id != runId)
            return; // stopped from a slot
    }
    emit frameArrived();
}

void FrameSource::onProblem(quint64 runId, const QString &reason) {
    if (!m_run || m_run->id != runId)
        return;
    stop();
    emit failed(reason);
}

} // namespace pixlo
