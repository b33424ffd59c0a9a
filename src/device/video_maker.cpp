/*
 * Turns a list of picture files into one video. makeVideo() reads the pictures in order, fits each
 * into a frame of fixed size and pushes it into a GStreamer pipeline that writes to the descriptor
 * of a replacement file, which is committed only after the stream has ended without error. The
 * pipeline runs on GStreamer's own threads, so its errors are collected from the bus while pushing
 * and finishing. VideoMaker runs the same function on a worker thread and posts progress and
 * outcome back to its own thread; an atomic flag carries the cancel request the other way.
 */
#include "device/video_maker.h"

#include "device/file_replacement.h"
#include "device/gst_elements.h"
#include "device/gst_pointers.h"
#include "device/video_pictures.h"

#include <QFileInfo>
#include <QPainter>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <memory>

namespace pixlo {

namespace {

VideoOutcome failure(const QString &why) {
    VideoOutcome outcome;
    outcome.error = why;
    return outcome;
}

QString errorText(GstMessage *message) {
    QString details;
    QString text = gstErrorText(message, &details);
    // fdsink puts the system's words (a full disk) in the details.
    const int colon = details.lastIndexOf(QLatin1String(": "));
    // Only for the sink named "out" in open(). The part after the last ": " is added, so details
    // ending in ": No space left on device" append " (No space left on device)".
    if (GST_MESSAGE_SRC(message) && GST_IS_ELEMENT(GST_MESSAGE_SRC(message)) &&
        g_str_has_prefix(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), "out") && colon > 0)
        text += QStringLiteral(" (%1)").arg(details.mid(colon + 2));
    return text;
}

// The encoding pipeline, writing into fd.
class Encoder {
public:
    bool open(VideoFormat format, const QSize &frame, int fps, int fd, QString *reason) {
        const QByteArray encoder =
            videoEncoderDescription(format, frame.width(), frame.height(), fps);
        if (encoder.isEmpty()) {
            *reason = QStringLiteral("this machine's GStreamer has no encoder for %1")
                          .arg(videoFormatLabel(format));
            return false;
        }
        // The name "pictures" is how open() finds the source again, "out" how it finds the sink
        // and errorText() knows it. With sync=false the sink writes as fast as the encoder
        // delivers instead of at playing speed.
        const QByteArray description =
            "appsrc name=pictures ! videoconvert ! video/x-raw,format=I420 ! " + encoder +
            " ! fdsink name=out sync=false";
        GError *error = nullptr;
        m_pipeline.reset(gst_parse_launch(description.constData(), &error));
        // The error is tested rather than the pointer, because gst_parse_launch can return a
        // partly built pipeline along with an error. Whatever it returned is already held by
        // m_pipeline.
        if (error) {
            *reason = QString::fromUtf8(error->message);
            g_error_free(error);
            return false;
        }
        m_source.reset(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "pictures"));
        ElementPtr sink(gst_bin_get_by_name(GST_BIN(m_pipeline.get()), "out"));
        g_object_set(sink.get(), "fd", fd, nullptr);
        // BGRx is how Format_RGB32 lies in memory on a little-endian machine, so push() can hand
        // over the image's bytes unchanged.
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                            G_TYPE_INT, frame.width(), "height", G_TYPE_INT,
                                            frame.height(), "framerate", GST_TYPE_FRACTION, fps, 1,
                                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
        // Four frames of four bytes a pixel: 4,915,200 bytes at 640x480. appsrc's own limit is set
        // to twice that, so the wait in push() takes effect first.
        m_queueBytes = guint64(frame.width()) * frame.height() * 4 * 4;
        g_object_set(m_source.get(), "caps", caps, "format", GST_FORMAT_TIME, "max-bytes",
                     m_queueBytes * 2, nullptr);
        gst_caps_unref(caps);
        m_fps = fps;
        if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) ==
            GST_STATE_CHANGE_FAILURE) {
            *reason = pipelineError(QStringLiteral("the video encoder could not start"));
            return false;
        }
        return true;
    }

    // The pipeline has to be in the NULL state before its last reference goes; this also stops the
    // streaming threads when makeVideo() returns early.
    ~Encoder() {
        if (m_pipeline)
            gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    }

    // False with the reason when the pipeline has failed, or with none when
    // cancelled while waiting for room.
    bool push(const QImage &frame, const std::atomic<bool> &cancelled, QString *reason) {
        reason->clear();
        // Pushing waits while a few frames are queued, so that memory stays
        // small whatever the number of pictures; the wait is ours rather
        // than appsrc's, which a failed writer would never end.
        GstAppSrc *source = GST_APP_SRC(m_source.get());
        GstBus *bus = gst_element_get_bus(m_pipeline.get());
        // Wakes at least every 5 ms to look at the queue and the cancel flag again, and at once
        // when an error is posted. Without the look at the bus, a queue that a failed pipeline no
        // longer empties would hold this loop until someone cancels.
        while (gst_app_src_get_current_level_bytes(source) >= m_queueBytes && !cancelled &&
               reason->isEmpty()) {
            MessagePtr message(gst_bus_timed_pop_filtered(bus, 5 * GST_MSECOND, GST_MESSAGE_ERROR));
            if (message)
                *reason = errorText(message.get());
        }
        gst_object_unref(bus);
        if (cancelled || !reason->isEmpty())
            return false;
        // Rows of a 32-bit image have no padding, so the buffer is exactly width x height x 4
        // bytes, as the caps promise. The frame must therefore have the size given to open().
        const gsize bytes = gsize(frame.sizeInBytes());
        GstBuffer *buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
        gst_buffer_fill(buffer, 0, frame.constBits(), bytes);
        // Both times are computed from the frame number, so rounding never adds up. At 30 frames a
        // second the starts are 0, 33,333,333, 66,666,666 and 100,000,000 ns, and the third frame
        // lasts 1 ns longer than the first two.
        const GstClockTime start = gst_util_uint64_scale(m_frames, GST_SECOND, m_fps);
        const GstClockTime end = gst_util_uint64_scale(m_frames + 1, GST_SECOND, m_fps);
        GST_BUFFER_PTS(buffer) = start;
        GST_BUFFER_DURATION(buffer) = end - start;
        ++m_frames;
        // The push takes over the buffer, even when it fails, so there is no unref here.
        if (gst_app_src_push_buffer(source, buffer) != GST_FLOW_OK) {
            *reason = pipelineError(QStringLiteral("the video encoder stopped"));
            return false;
        }
        *reason = pipelineError(QString());
        // An error on the bus by now fails this push although appsrc took the frame; one that
        // comes later is met by the next push or by finish().
        return reason->isEmpty();
    }

    // Ends the stream and waits until the muxer has written it all.
    bool finish(const std::atomic<bool> &cancelled, QString *reason) {
        reason->clear();
        gst_app_src_end_of_stream(GST_APP_SRC(m_source.get()));
        GstBus *bus = gst_element_get_bus(m_pipeline.get());
        bool done = false;
        // The end-of-stream message arrives once the sink has seen the end, behind the muxer's
        // last bytes. The 100 ms limit is there only so that a cancel is noticed.
        while (!done && !cancelled) {
            MessagePtr message(gst_bus_timed_pop_filtered(
                bus, 100 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
            if (!message)
                continue;
            done = true;
            if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR)
                *reason = errorText(message.get());
        }
        gst_object_unref(bus);
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        // False with an empty reason means cancelled. A cancel that comes after the end-of-stream
        // message was taken no longer changes the result.
        return done && reason->isEmpty();
    }

private:
    // The first error on the bus, or otherwise when there is none.
    QString pipelineError(const QString &otherwise) {
        GstBus *bus = gst_element_get_bus(m_pipeline.get());
        MessagePtr message(gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR));
        gst_object_unref(bus);
        return message ? errorText(message.get()) : otherwise;
    }

    ElementPtr m_pipeline;
    ElementPtr m_source;
    int m_fps = 1;
    guint64 m_frames = 0;
    guint64 m_queueBytes = 0;
};

} // namespace

QSize videoFrameSize(const QSize &size) {
    // Clearing the lowest bit rounds down: 641x481 becomes 640x480. A side of 1 would become 0 and
    // is raised to 2.
    return QSize(qMax(2, size.width() & ~1), qMax(2, size.height() & ~1));
}

QImage fitIntoFrame(const QImage &picture, const QSize &frame) {
    // A picture of the right size skips scaling but is still converted, since push() relies on
    // four bytes a pixel.
    if (picture.size() == frame)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage fitted(frame, QImage::Format_RGB32);
    fitted.fill(Qt::black);
    const QImage scaled = picture.scaled(frame, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&fitted);
    // Half the spare room goes on each side: 800x600 in a 640x640 frame is scaled to 640x480 and
    // drawn 80 pixels down.
    painter.drawImage((frame.width() - scaled.width()) / 2, (frame.height() - scaled.height()) / 2,
                      scaled);
    return fitted;
}

VideoOutcome makeVideo(const VideoJob &job, const std::atomic<bool> &cancelled,
                       const std::function<void(int, int)> &progress) {
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    const int total = job.pictures.size();
    if (total == 0)
        return failure(QStringLiteral("there are no pictures to make a video of"));
    if (job.fps < kLowestVideoFps || job.fps > kHighestVideoFps)
        return failure(QStringLiteral("the frame rate must be from %1 to %2")
                           .arg(kLowestVideoFps)
                           .arg(kHighestVideoFps));

    VideoOutcome outcome;
    // Declared before the encoder, so that on an early return the encoder is destroyed first and
    // its pipeline has stopped writing before the file goes.
    FileReplacement file(job.output);
    std::unique_ptr<Encoder> encoder;
    QSize frame;
    QString reason;
    for (int i = 0; i < total; ++i) {
        if (cancelled) {
            outcome.status = VideoOutcome::Status::Cancelled;
            return outcome;
        }
        const QImage picture = readVideoPicture(job.directory, job.pictures[i], &reason);
        if (picture.isNull()) {
            outcome.skipped << QStringLiteral("%1: %2").arg(job.pictures[i], reason);
        } else {
            // The first readable picture fixes the frame for the whole video, as the caps are set
            // once; later pictures of other sizes are fitted into it.
            if (!encoder) {
                // The output is made only once there is a frame to put in it.
                frame = videoFrameSize(job.size.isEmpty() ? picture.size() : job.size);
                if (!file.begin(&reason))
                    return failure(
                        QStringLiteral("%1 cannot be written: %2").arg(job.output, reason));
                encoder = std::make_unique<Encoder>();
                if (!encoder->open(job.format, frame, job.fps, file.descriptor(), &reason))
                    return failure(reason);
            }
            if (!encoder->push(fitIntoFrame(picture, frame), cancelled, &reason)) {
                // An empty reason is push()'s sign for a cancel, so the two endings are told apart
                // by it.
                if (!reason.isEmpty())
                    return failure(QStringLiteral("%1 cannot be made: %2").arg(job.output, reason));
                outcome.status = VideoOutcome::Status::Cancelled;
                return outcome;
            }
            ++outcome.frames;
        }
        if (progress)
            progress(i + 1, total);
    }
    if (!encoder) {
        // failure() starts from a blank outcome, so the list of unreadable pictures is carried
        // over for the text shown to the user.
        VideoOutcome none =
            failure(QStringLiteral("none of the %1 pictures can be read").arg(total));
        none.skipped = outcome.skipped;
        return none;
    }
    if (!encoder->finish(cancelled, &reason)) {
        if (cancelled) {
            outcome.status = VideoOutcome::Status::Cancelled;
            return outcome;
        }
        return failure(QStringLiteral("%1 cannot be made: %2").arg(job.output, reason));
    }
    // The pipeline is gone before the commit, so nothing can still write to the descriptor when
    // the file takes its final name.
    encoder.reset();
    if (!file.commit(&reason))
        return failure(QStringLiteral("%1 cannot be written: %2").arg(job.output, reason));
    outcome.status = VideoOutcome::Status::Made;
    return outcome;
}

QString videoTimeLeftText(qint64 elapsedMs, int done, int total) {
    if (done <= 0 || total <= done)
        return QString();
    // The mean time per picture so far, times those left, rounded up to whole seconds: 10 of 90
    // done in 10,000 ms leaves 80,000 ms, "About 1 min 20 s left". Even 1 ms left shows as 1 s.
    const qint64 seconds = (elapsedMs * (total - done) / done + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("About %1 s left").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("About %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
    return QStringLiteral("About %1 h %2 min left").arg(seconds / 3600).arg(seconds / 60 % 60);
}

QString videoOutcomeText(const VideoJob &job, const VideoOutcome &outcome) {
    const QString name = QFileInfo(job.output).fileName();
    QString text;
    switch (outcome.status) {
    case VideoOutcome::Status::Made:
        text = QStringLiteral("Made %1: %2 pictures, %3 s at %4 frames per second.")
                   .arg(name)
                   .arg(outcome.frames)
                   .arg(double(outcome.frames) / job.fps, 0, 'f', 1)
                   .arg(job.fps);
        break;
    case VideoOutcome::Status::Cancelled:
        return QStringLiteral("Cancelled: no video was made.");
    case VideoOutcome::Status::Failed:
        text = QStringLiteral("No video was made: %1.").arg(outcome.error);
        break;
    }
    // At most ten pictures are listed, followed by "..." when there are more; the count covers
    // them all.
    if (!outcome.skipped.isEmpty())
        text += QStringLiteral("\n%1 pictures could not be read and were left out:\n%2")
                    .arg(outcome.skipped.size())
                    .arg(outcome.skipped.mid(0, 10).join(QLatin1Char('\n')));
    if (outcome.skipped.size() > 10)
        text += QStringLiteral("\n...");
    return text;
}

VideoMaker::VideoMaker(QObject *parent) : QObject(parent) {
    // Lets the outcome travel through queued signal connections, which need the type registered at
    // run time.
    qRegisterMetaType<pixlo::VideoOutcome>();
}

VideoMaker::~VideoMaker() {
    // The flag is set before joining, or the wait would last until the whole video is made. The
    // worker uses this object, so it must have ended before the members go; calls it has queued by
    // then are dropped with the QObject.
    m_cancelled = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool VideoMaker::start(const VideoJob &job) {
    // The thread stays joinable until the queued handler below has joined it, so a new start is
    // refused until the outcome has been delivered, even if the encoding itself is over.
    if (m_thread.joinable())
        return false;
    m_cancelled = false;
    m_thread = std::thread([this, job] {
        // Called on the worker thread; the queued call makes the signal go out on the thread that
        // owns the maker.
        const VideoOutcome outcome = makeVideo(job, m_cancelled, [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                // Joined before the signal, so that a slot on finished() finds isRunning() false
                // and may start the next video. The wait is short, as posting this call is the
                // worker's last step.
                if (m_thread.joinable())
                    m_thread.join();
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace pixlo
