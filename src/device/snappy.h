#pragma once

#include "device/capture_device.h"
#include "device/frame_source.h"
#include "device/picture_job.h"
#include "device/source_resolver.h"

#include <QImage>
#include <QList>
#include <QThreadPool>
#include <QTime>
#include <QTimer>

#include <atomic>
#include <memory>

namespace pixlo {

class LiveFrameScaler;

class Clock;

// The real capture device: frames from GStreamer (the built-in test source, a
// V4L2 camera chosen by the printer port, or the user's override), processed
// in software and encoded by the picture writer (the project's own PCX, BMP,
// Targa and PNG encoders, libjpeg-turbo for JPEG) on the worker thread. Every
// signal is emitted on the GUI thread, later, through the event loop.
//
//  - The source is decided by the SourceResolver it is given, again whenever
//    the printer port or the input (camera or tape) differ from the last
//    decision; the time of day drawn on the built-in source's picture comes
//    from the Clock it is given.
//  - prepareToSnap() starts the source; readyToSnap() follows once a settled
//    frame is there.
//  - snap() takes the newest frame at that moment (starting the source and
//    waiting for its first settled frame if needed; "Still Video" takes the
//    newest kStillFrames consecutive frames), then imageSnapped(); the frames
//    are processed and the picture encoded for the save on a worker thread,
//    which also writes it to a temporary file without a name in the
//    directory of the file name the snap is taken for (the save then only
//    syncs it and puts it in place when the name and type are the same;
//    abort() or another name drops that file), then picture() holds the
//    result and pictureReady() follows.
//  - startSave() does the save's disk work on that worker thread, in order
//    with the pictures, and saveFinished() follows.
//  - A save that would leave less free space on the volume than the
//    free-space guard (DeviceProperties::freeSpaceGuardMb) writes nothing and
//    fails with a reason free_space::isRefusal() recognises; a picture is
//    written ahead of its save only while there is room for it above the
//    guard.
//    No frame within the grab time-out (kGrabTimeoutMs unless set; counted
//    again from each frame a "Still Video" grab takes), or a source that
//    cannot start or fails, gives snapFailed(reason) instead.
//  - abort() drops whatever is pending; a snap it drops before its
//    pictureReady() gets snapFailed() instead, later, so that every snap()
//    has an end. A camera or a live stream then stays open for the linger
//    time (kLingerMs unless set; so snaps a second or two apart do not pay
//    its start-up), and closes unless it is wanted again. The built-in source
//    pauses at once (it resumes in a moment); a file plays on, as a tape does.
//  - A snap from the built-in source in place of a camera the user asked for
//    (a port whose node is missing) gives sourceNotice() naming the node.
//  - No state change of the source blocks the calling thread: a source that
//    hangs while it connects ends the snap through the grab time-out, and
//    the next snap starts it afresh.
class Snappy : public CaptureDevice {
    Q_OBJECT
public:
    static constexpr int kGrabTimeoutMs = 3000;
    static constexpr int kLingerMs = 2000;
    static constexpr int kStillFrames = 4;
    // Sources let go that may still be stopping before a new one is started.
    static constexpr int kMostSourcesHanging = 3;

    // clock: the time of day drawn on the built-in source's picture; the
    // system clock when null. It must outlive the device.
    explicit Snappy(SourceResolver resolver = SourceResolver(), const Clock *clock = nullptr,
                    QObject *parent = nullptr);
    ~Snappy() override;

    // A new resolver (a new override): the source is decided again at the
    // next prepare or snap.
    void setSourceResolver(SourceResolver resolver);
    void setGrabTimeout(int ms) { m_grabTimer.setInterval(ms); }
    void setLinger(int ms) { m_lingerTimer.setInterval(ms); }
    int linger() const { return m_lingerTimer.interval(); }

    void abort() override;
    void prepareToSnap() override;
    using CaptureDevice::snap;
    void snap(const SaveRequest &ahead) override;
    bool savePicture(const SaveRequest &request, QString *error) override;
    void startSave(const SaveRequest &request) override;
    void copyToClipboard() override;
    bool isSnapInFlight() const override { return m_snapInFlight; }
    void setLiveView(bool on) override;
    QImage picture() const override { return m_finished.picture; }
    QImage preview() const override { return m_preview; }
    QString sourceDescription() const override;
    void reviewSource() override;

    // Whether a source pipeline is open and delivering right now, not paused
    // (for tests and diagnostics).
    bool isSourceOpen() const;
    // When the newest frame in picture() was captured, in microseconds of
    // CLOCK_MONOTONIC (g_get_monotonic_time); 0 when unknown. Measures the
    // shutter lag.
    qint64 pictureCaptureTimeUs() const { return m_pictureCaptureTimeUs; }
    // Which frame of its source's run the newest frame of the latest grab
    // was (1 for the first settled one); 0 when unknown.
    quint64 pictureFrameSequence() const { return m_pictureSequence; }
    // Source pipelines let go and not yet freed (for tests and diagnostics).
    int sourcesBeingStopped() const { return m_source->pipelinesBeingStopped(); }
    // The one thread that processes and encodes pictures (for tests).
    QThreadPool &worker() { return m_worker; }

private:
    enum class Prepare { None, Waiting, Ready };
    struct SaveJob;
    SaveJob takeSaveJob(const SaveRequest &request);
    // On the worker; a picture saved whole is the last saved size at once,
    // for the free-space guard of the next.
    bool save(SaveJob job, QString *error);
    // Whether the picture may be written beside name ahead of its save
    // without taking the volume below the free-space guard.
    bool roomToStage(const DeviceProperties &p, const QString &name) const;
    struct Grab {
        bool pending = false;
        int needed = 1;
        quint64 lastSequence = 0;
        QList<QImage> frames;
        qint64 captureTimeUs = 0; // of the newest frame taken
        quint64 sequence = 0;     // of the newest frame taken
        QTime time;               // time of day at the snap, drawn on the test source's picture
        QDateTime when;           // date and time of the snap, for the picture stamp
        SaveRequest ahead;        // the save the snap is taken for
    };

    const SourceChoice &currentChoice() const;
    bool cameraAskedFor() const;
    QString standInNotice() const;
    void rest();
    void keepFramesForTheSnap();
    bool ensureSource(QString *error);
    void serviceFrames();
    void collectFrames();
    void take(const FrameSource::Frame &frame);
    void finishGrab();
    void deliver(int generation, const FinishedPicture &finished, const QImage &preview,
                 qint64 captureTimeUs);
    void failGrab(const QString &reason);
    void reportDroppedSnaps();
    void onSourceFailed(const QString &reason);
    void scheduleService();
    void releaseSource();
    void updateLiveMaker();
    void onLiveFrame(const QImage &frame, quint64 sequence);
    bool liveFramesWanted() const { return m_prepare != Prepare::None || isLiveViewOn(); }
    bool sourceWanted() const {
        return m_prepare != Prepare::None || m_grab.pending || isLiveViewOn();
    }

    SourceResolver m_resolver;
    const Clock *m_clock = nullptr;
    std::unique_ptr<Clock> m_ownClock; // when none is given
    // The last decision and the port and input it was made for.
    mutable bool m_choiceMade = false;
    mutable int m_choicePort = 0;
    mutable bool m_choiceCameraInput = false;
    mutable SourceChoice m_choice;
    mutable QString m_describedSource; // what the window was last told

    FrameSource *m_source = nullptr;
    QTimer m_grabTimer;
    QTimer m_lingerTimer;
    Prepare m_prepare = Prepare::None;
    Grab m_grab;
    int m_generation = 0;        // bumped by abort and failure: stale work is dropped
    bool m_snapInFlight = false; // from snap() until its pictureReady() or snapFailed()
    int m_droppedSnaps = 0;      // dropped by abort, their snapFailed() not yet sent
    FinishedPicture m_finished;  // picture() and, ahead of the save, its encoding
    QImage m_preview;            // the picture at the preview size
    qint64 m_pictureCaptureTimeUs = 0;
    quint64 m_pictureSequence = 0;
    // The frames of the source's run up to this one are its warm-up: none
    // of them is snapped (DeviceProperties::warmUpFrames, set when it opens).
    quint64 m_warmUpThrough = 0;
    QThreadPool m_worker;
    // Live frames are made on the source's streaming thread as they arrive
    // (FrameSource::setLiveFrameMaker), while they are wanted and no snap is
    // under way; what they were last made for:
    bool m_liveMakerSet = false;
    quint64 m_liveRevision = 0; // of the properties
    QSize m_liveArea;
    bool m_liveStamp = false;
    qint64 m_liveClockBaseMs = 0; // when the maker's clock was last set right
    // Frames of the source's run up to this one came before the last snap:
    // none of them is shown after it.
    quint64 m_liveNotBefore = 0;
    std::shared_ptr<LiveFrameScaler> m_liveScaler; // the makers' own, kept across them
};

} // namespace pixlo
