#pragma once

#include "device/capture_device.h"
#include "device/frame_source.h"

#include <QImage>
#include <QList>
#include <QTime>
#include <QTimer>

namespace pixlo {

// The real capture device: frames from GStreamer (the built-in test source, a
// V4L2 camera chosen by the printer port, or PIXLO_SOURCE), processed in
// software and written with QImageWriter. Every signal is emitted on the GUI
// thread, later, through the event loop.
//
//  - prepareToSnap() starts the source; readyToSnap() follows once a settled
//    frame is there.
//  - snap() takes the newest frame at that moment (starting the source and
//    waiting for its first settled frame if needed; "Still Video" takes the
//    newest kStillFrames consecutive frames), then imageSnapped(), then,
//    after processing, picture() holds the result and pictureReady() follows.
//    No frame within kGrabTimeoutMs, or a source that cannot start or fails,
//    gives snapFailed(reason) instead.
//  - abort() drops whatever is pending; a snap it drops before its
//    pictureReady() gets snapFailed() instead, later, so that every snap()
//    has an end. The source then stays open for kLingerMs (so snaps a second
//    or two apart do not pay its start-up), and closes unless it is wanted
//    again.
class Snappy : public CaptureDevice {
    Q_OBJECT
public:
    static constexpr int kGrabTimeoutMs = 3000;
    static constexpr int kLingerMs = 2000;
    static constexpr int kStillFrames = 4;

    explicit Snappy(QObject *parent = nullptr);
    ~Snappy() override;

    void abort() override;
    void prepareToSnap() override;
    void snap() override;
    bool savePicture(QString *error) override;
    void copyToClipboard() override;
    QImage picture() const override { return m_picture; }
    QString sourceDescription() const override;

    // Whether a source pipeline is open right now (for tests and diagnostics).
    bool isSourceOpen() const;
    // When the newest frame in picture() was captured, in microseconds of
    // CLOCK_MONOTONIC (g_get_monotonic_time); 0 when unknown. Measures the
    // shutter lag.
    qint64 pictureCaptureTimeUs() const { return m_pictureCaptureTimeUs; }

private:
    enum class Prepare { None, Waiting, Ready };
    struct Grab {
        bool pending = false;
        int needed = 1;
        quint64 lastSequence = 0;
        QList<QImage> frames;
        qint64 captureTimeUs = 0; // of the newest frame taken
        QTime time;               // time of day at the snap, drawn on the test source's picture
    };

    bool ensureSource(QString *error);
    void serviceFrames();
    void collectFrames();
    void take(const FrameSource::Frame &frame);
    void finishGrab();
    void deliver(int generation, const Grab &grab, bool stamp);
    void failGrab(const QString &reason);
    void onSourceFailed(const QString &reason);
    void scheduleService();
    void releaseSource();
    bool sourceWanted() const { return m_prepare != Prepare::None || m_grab.pending; }

    FrameSource *m_source = nullptr;
    QTimer m_grabTimer;
    QTimer m_lingerTimer;
    Prepare m_prepare = Prepare::None;
    Grab m_grab;
    int m_generation = 0;        // bumped by abort and failure: stale work is dropped
    bool m_snapInFlight = false; // from snap() until its pictureReady() or snapFailed()
    QImage m_picture;
    qint64 m_pictureCaptureTimeUs = 0;
};

// Draws the time of day onto a frame, as the built-in test source shows it.
void drawTimeOfDay(QImage &frame, const QTime &time);

} // namespace pixlo
