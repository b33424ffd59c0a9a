#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace pixlo {

// Which source frames come from, decided by chooseSource() (see SourceResolver).
struct SourceChoice {
    enum class Kind { TestSource, Camera, Custom };
    Kind kind = Kind::TestSource;
    QString device;           // Camera: the V4L2 device node
    QString launch;           // Custom: the GStreamer source description (PIXLO_SOURCE)
    QString missingCamera;    // TestSource: the camera node the port named but that is not there
    bool cameraInput = false; // test picture (TestSource) or input 0/1 (Camera)

    // "built-in test source", "camera /dev/video0", "PIXLO_SOURCE: <description>".
    QString description() const;
    bool operator==(const SourceChoice &o) const {
        return kind == o.kind && device == o.device && launch == o.launch &&
               cameraInput == o.cameraInput;
    }
    bool operator!=(const SourceChoice &o) const { return !(*this == o); }
};

// The V4L2 node of a printer port: 1 -> /dev/video0, 2 -> /dev/video1, 3 -> /dev/video2;
// empty for any other port.
QString cameraNodeForPort(int printerPort);

// Source selection: a non-blank PIXLO_SOURCE description wins; otherwise the
// port's V4L2 node when isCamera says it is a video capture device; otherwise
// the built-in test source.
SourceChoice chooseSource(int printerPort, bool cameraInput, const QString &pixloSource,
                          const std::function<bool(const QString &)> &isCamera);
// Whether node is a V4L2 device that can capture video.
bool isVideoCaptureDevice(const QString &node);

// One GStreamer pipeline ending in an appsink, for one SourceChoice at a time.
// Frames arrive on GStreamer's streaming thread and are kept, zero-copy, in a
// small mutex-protected ring of the newest settled frames (a camera's or other
// live source's first frames are dropped while its exposure settles); the GUI
// thread hears of them through frameArrived(), delivered by a queued call and
// coalesced. Errors and the end of the stream stop the pipeline and come back
// as failed(), also on the GUI thread and never inside the call that caused
// them. Frames are QImage::Format_RGB32.
class FrameSource : public QObject {
    Q_OBJECT
public:
    struct Frame {
        quint64 sequence = 0; // 1 for the first settled frame of a run, then one up
        QImage image;
        // When the frame was captured, in microseconds of CLOCK_MONOTONIC
        // (g_get_monotonic_time); 0 when the source gave no time stamp.
        qint64 captureTimeUs = 0;
    };
    static constexpr int kRingSize = 4;
    static constexpr int kSettleFrames = 5; // drop up to this many first frames ...
    static constexpr int kSettleMs = 300;   // ... or the frames of this long, whichever ends first
    static constexpr int kTestWidth = 640, kTestHeight = 480, kTestFps = 30;

    explicit FrameSource(QObject *parent = nullptr);
    ~FrameSource() override;

    // Builds and starts the pipeline for choice (stopping any running one).
    // False with a reason when it cannot be built or refuses to start.
    bool start(const SourceChoice &choice, QString *error);
    // Stops and releases the pipeline; harmless when stopped.
    void stop();
    bool isRunning() const;
    // The choice of the running pipeline (or of the last one).
    const SourceChoice &choice() const { return m_choice; }

    // Sequence of the newest settled frame of this run, 0 before the first.
    quint64 latestSequence() const;
    // The newest `count` frames of the ring, oldest first.
    QList<Frame> newestFrames(int count) const;
    // The frames of the ring newer than `sequence`, oldest first.
    QList<Frame> framesAfter(quint64 sequence) const;

    // The GStreamer pipeline description used for a choice (without checks).
    static QString pipelineDescription(const SourceChoice &choice);

signals:
    void frameArrived();
    void failed(const QString &reason);

private:
    struct Run;
    void onFrameNotice(quint64 runId);
    void onProblem(quint64 runId, const QString &reason);

    std::unique_ptr<Run> m_run;
    SourceChoice m_choice;
    quint64 m_runCounter = 0;
};

} // namespace pixlo
