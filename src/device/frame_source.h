#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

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
    // The camera a built-in source stands in for counts too: a source still
    // running for another port would have its snaps' notices name that port's node.
    bool operator==(const SourceChoice &o) const {
        return kind == o.kind && device == o.device && launch == o.launch &&
               missingCamera == o.missingCamera && cameraInput == o.cameraInput;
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
// The card name a V4L2 capture device gives for itself ("HD Webcam"); none
// when node is not such a device.
std::optional<QString> videoCaptureCard(const QString &node);

// One GStreamer pipeline ending in a sink that hands each frame over, for one
// SourceChoice at a time.
// Frames arrive on GStreamer's streaming thread and are kept, zero-copy, in a
// small mutex-protected ring of the newest settled frames (a camera's or other
// live source's first frames are dropped while its exposure settles); the GUI
// thread hears of them through frameArrived(), delivered by a queued call and
// coalesced, while frames are wanted. Every state change of the pipeline runs
// on a control thread of its own, so a source that hangs while it connects or
// stops never holds up the caller. Errors and the end of a live stream stop
// the pipeline and come back as failed(), also on the GUI thread and never
// inside the call that caused them. A source that is not live (a file) plays
// on in real time and starts again from its beginning at its end. Frames are
// QImage::Format_RGB32.
class FrameSource : public QObject {
    Q_OBJECT
public:
    struct Frame {
        quint64 sequence = 0; // 1 for the first settled frame of a run, then one up
        QImage image;
        // When the frame was captured, in microseconds of CLOCK_MONOTONIC
        // (g_get_monotonic_time); 0 when the source gave no time stamp.
        qint64 captureTimeUs = 0;
        // The size the frame was scaled down to on arrival; empty when it is
        // whole, as the source gave it.
        QSize reducedTo;
    };
    static constexpr int kRingSize = 4;     // unless setKeptFrames() says otherwise
    static constexpr int kSettleFrames = 5; // drop up to this many first frames ...
    static constexpr int kSettleMs = 300;   // ... or the frames of this long, whichever ends first
    static constexpr int kTestWidth = 640, kTestHeight = 480, kTestFps = 30;

    explicit FrameSource(QObject *parent = nullptr);
    // Stops the pipeline and waits a short while for pipelines still being
    // stopped, so none outlives the program's end unnoticed.
    ~FrameSource() override;

    // Builds the pipeline for choice (stopping any running one) and starts it
    // on its control thread; returns at once. False with a reason only when
    // the description cannot be built (a missing element is named); a source
    // that refuses to start reports through failed(), one that never connects
    // delivers no frame.
    bool start(const SourceChoice &choice, QString *error);
    // Lets the pipeline go: it is stopped and freed on its control thread.
    void stop();
    bool isRunning() const;
    // Pipelines let go that have not yet been stopped and freed.
    int pipelinesBeingStopped() const;
    // The choice of the running pipeline (or of the last one).
    const SourceChoice &choice() const { return m_choice; }

    // Holds a live source between snaps without producing frames (the
    // pipeline is paused, not torn down); resume() lets frames flow again,
    // from a ring emptied of the frames before the pause.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // Whether frameArrived() is sent (frames are kept either way, but for
    // those to be reduced: see setKeptFrames()).
    void setFramesWanted(bool wanted);
    // How many of the newest frames the ring keeps (1 or more), and the size
    // a frame larger than it (at least as wide and as high) is scaled down
    // to as it arrives, smoothly, on the streaming thread, so that a large
    // source's frames are let go at once (none when empty). Frames to be
    // reduced are neither scaled nor kept while frames are not wanted: the
    // ring then holds none (a frame kept from then would be stale by the
    // time it was wanted). Takes effect from the next frame, and holds for
    // the pipelines started later; frames already kept beyond the count are
    // let go now.
    void setKeptFrames(int count, const QSize &reduceTo);
    // What the live view shows of a frame, made on the streaming thread as
    // the frame arrives, so that the frame
    // reaches the window ready to draw in the same hand-over that tells of
    // it: liveFrameMade() then comes just before frameArrived(). A new live
    // frame is made only once the last one has been taken, so a slow GUI
    // thread never has frames queue up for it. While a maker is set, frames
    // are kept whole (not reduced: see setKeptFrames()), the ring holding
    // as many as it is told. Empty for none. Must be safe to call on any
    // thread.
    using LiveFrameMaker = std::function<QImage(const QImage &frame)>;
    void setLiveFrameMaker(LiveFrameMaker maker);
    // The running source is not live: it plays on by itself (known once it
    // has started).
    bool playsOn() const;
    // The plug-ins the running pipeline found missing, as GStreamer describes
    // them ("H.264 (High Profile) decoder"); empty when none.
    QStringList missingPlugins() const;

    // Sequence of the newest settled frame of this run, 0 before the first.
    quint64 latestSequence() const;
    // Whether the ring holds a frame (none right after start() or resume()).
    bool hasFrame() const;
    // The newest `count` frames of the ring, oldest first.
    QList<Frame> newestFrames(int count) const;
    // The frames of the ring newer than `sequence`, oldest first.
    QList<Frame> framesAfter(quint64 sequence) const;

    // The GStreamer pipeline description used for a choice (without checks).
    static QString pipelineDescription(const SourceChoice &choice);

signals:
    // A live frame made by the LiveFrameMaker, from the frame of the ring
    // numbered sequence.
    void liveFrameMade(const QImage &frame, quint64 sequence);
    void frameArrived();
    void failed(const QString &reason);

private:
    struct Run;
    struct Teardowns;
    void onFrameNotice(quint64 runId);
    void onProblem(quint64 runId, const QString &reason);

    std::shared_ptr<Run> m_run;
    std::shared_ptr<Teardowns> m_teardowns;
    SourceChoice m_choice;
    quint64 m_runCounter = 0;
    bool m_paused = false;
    int m_keptFrames = kRingSize;
    QSize m_reduceTo;
    std::shared_ptr<const LiveFrameMaker> m_liveMaker;
};

} // namespace pixlo
