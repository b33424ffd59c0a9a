#pragma once

#include "device/video_format.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace pixlo {

// What a video is made of and where it goes.
struct VideoJob {
    QString directory;    // where the pictures are
    QStringList pictures; // their names there, in the video's order
    QString output;       // the video file
    VideoFormat format = VideoFormat::WebmVp9;
    int fps = 10; // 1 to 60
    QSize size;   // empty: the first picture's size
};

// How making a video ended.
struct VideoOutcome {
    enum class Status { Made, Cancelled, Failed };
    Status status = Status::Failed;
    int frames = 0;      // pictures in the video
    QStringList skipped; // "NAME: why" for each picture left out as unreadable
    QString error;       // why it failed
};

constexpr int kLowestVideoFps = 1;
constexpr int kHighestVideoFps = 60;
constexpr int kDefaultVideoFps = 10;

// Makes the video on the calling thread: each picture decoded, scaled into
// the frame (the first readable picture's size, or the job's; made even, as
// the encoders need) keeping its aspect with black bars, and pushed through
// appsrc ! videoconvert ! encoder ! muxer into a file of its own in the
// output's directory, put under the output's name only when whole: a video
// that fails or is cancelled leaves nothing under that name. A picture that
// cannot be read is left out and counted; none readable is a failure.
// progress, when given, hears (pictures done, pictures in all) after each.
VideoOutcome makeVideo(const VideoJob &job, const std::atomic<bool> &cancelled,
                       const std::function<void(int, int)> &progress = {});

// The frame for a size: width and height made even, at least 2.
QSize videoFrameSize(const QSize &size);
// The picture scaled into frame, its aspect kept, centred on black.
QImage fitIntoFrame(const QImage &picture, const QSize &frame);

// "About 1 min 20 s left" from the time spent on done of total pictures;
// empty until one is done.
QString videoTimeLeftText(qint64 elapsedMs, int done, int total);
// The outcome in words: "Made door.webm: 120 pictures, 12.0 s at 10
// frames per second." with the pictures left out, or why it failed.
QString videoOutcomeText(const VideoJob &job, const VideoOutcome &outcome);

// makeVideo() on a thread of its own, so that a window stays responsive.
// progress and finished come on the thread that owns the maker.
class VideoMaker : public QObject {
    Q_OBJECT
public:
    explicit VideoMaker(QObject *parent = nullptr);
    // Cancels a video under way and waits for its thread.
    ~VideoMaker() override;

    // False when one is under way already.
    bool start(const VideoJob &job);
    void cancel() { m_cancelled = true; }
    bool isRunning() const { return m_thread.joinable(); }

signals:
    void progress(int done, int total);
    void finished(const pixlo::VideoOutcome &outcome);

private:
    std::thread m_thread;
    std::atomic<bool> m_cancelled{false};
};

} // namespace pixlo

Q_DECLARE_METATYPE(pixlo::VideoOutcome)
