#include "device/snappy.h"

#include "device/file_replacement.h"
#include "device/free_space_guard.h"
#include "device/live_frame_scaler.h"
#include "device/picture_writer.h"
#include "device/shown_picture.h"
#include "text/clock.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <gst/gst.h>

#include <chrono>

namespace pixlo {

namespace {

bool haveGuiApplication() {
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Snappy::Snappy(SourceResolver resolver, const Clock *clock, QObject *parent)
    : CaptureDevice(parent), m_resolver(std::move(resolver)), m_clock(clock) {
    if (!m_clock) {
        m_ownClock = std::make_unique<SystemClock>();
        m_clock = m_ownClock.get();
    }
    // One worker, so pictures come back in the order of their grabs.
    m_worker.setMaxThreadCount(1);
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);

    m_liveScaler = std::make_shared<LiveFrameScaler>();
    m_source = new FrameSource(this);
    connect(m_source, &FrameSource::frameArrived, this, &Snappy::serviceFrames);
    connect(m_source, &FrameSource::failed, this, &Snappy::onSourceFailed);
    connect(m_source, &FrameSource::liveFrameMade, this, &Snappy::onLiveFrame);

    m_grabTimer.setSingleShot(true);
    m_grabTimer.setInterval(kGrabTimeoutMs);
    connect(&m_grabTimer, &QTimer::timeout, this, [this] {
        QString reason =
            QStringLiteral("No picture came from the video source (%1) within %2 seconds.")
                .arg(m_source->choice().description())
                .arg(m_grabTimer.interval() / 1000.0);
        const QStringList missing = m_source->missingPlugins();
        if (!missing.isEmpty())
            reason += QStringLiteral(" A GStreamer plug-in is missing: %1.")
                          .arg(missing.join(QStringLiteral("; ")));
        failGrab(reason);
    });

    m_lingerTimer.setSingleShot(true);
    m_lingerTimer.setInterval(kLingerMs);
    connect(&m_lingerTimer, &QTimer::timeout, this, [this] {
        if (!sourceWanted() && !m_source->playsOn())
            m_source->stop();
    });
}

Snappy::~Snappy() {
    m_worker.clear(); // no result may come back to a device that is going
    m_worker.waitForDone();
    delete m_source; // stops the pipeline while the timers still exist
    m_source = nullptr;
}

void Snappy::setSourceResolver(SourceResolver resolver) {
    m_resolver = std::move(resolver);
    m_choiceMade = false;
}

QString Snappy::sourceDescription() const {
    m_describedSource = currentChoice().description();
    return m_describedSource;
}

void Snappy::reviewSource() {
    // Nothing described yet (the settings going in before the start, or a
    // program with no window): there is no change to tell.
    if (m_describedSource.isEmpty())
        return;
    const QString description = currentChoice().description();
    if (description == m_describedSource)
        return;
    m_describedSource = description;
    QMetaObject::invokeMethod(
        this, [this, description] { emit sourceChanged(description); }, Qt::QueuedConnection);
}

// The default port with no camera is a new user's first start: the built-in
// source is what was meant. A port picked in the dialog, or any other port,
// asks for a camera.
bool Snappy::cameraAskedFor() const {
    const DeviceProperties &p = properties();
    return p.portChosen || p.printerPort != 1;
}

QString Snappy::standInNotice() const {
    const SourceChoice &choice = m_source->choice();
    if (choice.kind != SourceChoice::Kind::TestSource || choice.missingCamera.isEmpty() ||
        !cameraAskedFor())
        return {};
    return QStringLiteral("There is no camera at %1 (LPT%2): this picture is from the built-in "
                          "test source.")
        .arg(choice.missingCamera)
        .arg(properties().printerPort);
}

// Decided again only when the port or the input has changed since the last
// decision, so a snap does not probe the device nodes each time.
const SourceChoice &Snappy::currentChoice() const {
    const DeviceProperties &p = properties();
    if (!m_choiceMade || p.printerPort != m_choicePort || p.cameraInput != m_choiceCameraInput) {
        m_choice = m_resolver.choose(p.printerPort, p.cameraInput);
        m_choicePort = p.printerPort;
        m_choiceCameraInput = p.cameraInput;
        m_choiceMade = true;
    }
    return m_choice;
}

bool Snappy::isSourceOpen() const {
    return m_source->isRunning() && !m_source->isPaused();
}

// "Still Video" averages the newest few whole frames; any other snap needs
// one frame, and from a source larger than the snap size that one is scaled
// down as it arrives, so that the source's large frames are let go at once.
// The built-in source's frames are kept whole: the time of day is drawn on
// them before they are scaled.
void Snappy::keepFramesForTheSnap() {
    const DeviceProperties &p = properties();
    const bool still = p.stillVideo == 1;
    const bool reduce =
        !still && !p.keepSourceSize && currentChoice().kind != SourceChoice::Kind::TestSource;
    m_source->setKeptFrames(still ? kStillFrames : 1,
                            reduce ? QSize(p.snapWidth, p.snapHeight) : QSize());
}

bool Snappy::ensureSource(QString *error) {
    const SourceChoice choice = currentChoice();
    keepFramesForTheSnap();
    m_source->setFramesWanted(true);
    if (m_source->isRunning() && m_source->choice() == choice) {
        m_source->resume();
        return true;
    }
    // A source that hangs where nothing can release it (a device node or
    // pipe whose open never returns) keeps the thread and descriptors of
    // each start it swallowed: past a few, no other start is made until one
    // of them lets go, so a night of failed snaps cannot pile them up.
    if (m_source->pipelinesBeingStopped() >= kMostSourcesHanging) {
        if (error)
            *error = QStringLiteral("The video source (%1) could not start: its earlier starts "
                                    "have not ended (the source does not answer)")
                         .arg(choice.description());
        return false;
    }
    QString reason;
    if (m_source->start(choice, &reason)) {
        m_liveNotBefore = 0; // a new run counts its frames from 1
        // A source just opened (a camera's exposure still settling) skips
        // its first frames; one already running or paused does not.
        m_warmUpThrough = quint64(qMax(0, properties().warmUpFrames));
        return true;
    }
    if (error)
        *error = QStringLiteral("The video source (%1) could not start: %2")
                     .arg(choice.description(), reason);
    return false;
}

void Snappy::abort() {
    ++m_generation;
    m_finished.staged.reset(); // a picture not saved by now is not saved
    m_grabTimer.stop();
    m_grab = Grab{};
    m_prepare = Prepare::None;
    releaseSource(); // unless the live view still wants it
    if (m_snapInFlight) {
        // The dropped grab still ends its snap cycle, as a failed one does,
        // later and never inside this call.
        m_snapInFlight = false;
        ++m_droppedSnaps;
        QMetaObject::invokeMethod(this, &Snappy::reportDroppedSnaps, Qt::QueuedConnection);
    }
}

// A frame notice already queued at the abort can finish the next grab before
// the posted report runs: the grab reports the dropped snaps first then.
void Snappy::reportDroppedSnaps() {
    while (m_droppedSnaps > 0) {
        --m_droppedSnaps;
        emit snapFailed(QStringLiteral("The snap was stopped before its picture was ready."));
    }
}

void Snappy::prepareToSnap() {
    m_lingerTimer.stop();
    if (!ensureSource(nullptr)) {
        // No event: the snap that follows tries again and reports the reason.
        m_prepare = Prepare::None;
        return;
    }
    m_prepare = Prepare::Waiting;
    scheduleService();
}

void Snappy::snap(const SaveRequest &ahead) {
    m_lingerTimer.stop();
    if (m_grab.pending)
        return; // one grab at a time
    m_grab = Grab{};
    m_grab.pending = true;
    m_grab.ahead = ahead;
    m_snapInFlight = true;
    m_grab.needed = properties().stillVideo == 1 ? kStillFrames : 1;
    m_grab.when = m_clock->localDateTime();
    m_grab.time = m_grab.when.time();

    QString error;
    if (!ensureSource(&error)) {
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation, error] {
                if (generation == m_generation && m_grab.pending)
                    failGrab(error);
            },
            Qt::QueuedConnection);
        return;
    }
    // A live frame from before the snap is not shown after it.
    m_liveNotBefore = m_source->latestSequence();
    updateLiveMaker();
    // The newest frame(s) at this very moment; a fresh source delivers later.
    const QList<FrameSource::Frame> newest = m_source->newestFrames(m_grab.needed);
    for (const FrameSource::Frame &frame : newest)
        take(frame);
    m_grabTimer.start();
    scheduleService();
}

// What one save needs, taken from the device at the call, so that the disk
// work can run on the worker while the device goes on.
struct Snappy::SaveJob {
    FinishedPicture finished;
    QString name;
    PictureType type = kDefaultPictureType;
    int quality = 0;
    int guardMb = free_space::kAutomatic;
};

Snappy::SaveJob Snappy::takeSaveJob(const SaveRequest &request) {
    SaveJob job{m_finished, request.fileName, request.type, request.jpegQuality,
                properties().freeSpaceGuardMb};
    // Used once: its temporary file is gone whatever comes of this save.
    m_finished.staged.reset();
    return job;
}

namespace {

// Whether writing pictureBytes more to the volume of path leaves the guard
// free; false with the refusal in *error when it does not. A volume that
// cannot be asked is left to the write itself to report on.
bool guardAllows(const QString &path, int guardMb, qint64 lastPictureBytes, qint64 pictureBytes,
                 QString *error) {
    if (guardMb == free_space::kOff)
        return true;
    free_space::Volume volume;
    if (!free_space::volumeOf(free_space::directoryOf(path), &volume, nullptr))
        return true;
    const qint64 guard = free_space::guardBytes(guardMb, lastPictureBytes, volume.totalBytes);
    if (free_space::leavesEnough(volume.freeBytes, pictureBytes, guard))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(path),
                          free_space::refusalReason(volume.freeBytes, pictureBytes, guard));
    return false;
}

} // namespace

bool Snappy::save(SaveJob job, QString *error) {
    const FinishedPicture &f = job.finished;
    if (f.picture.isNull()) {
        if (error)
            *error = QStringLiteral("There is no picture to save yet.");
        return false;
    }
    const qint64 last = lastSavedSize();
    const auto remember = [this](bool saved, qint64 bytes) {
        if (saved)
            setLastSavedSize(bytes);
        return saved;
    };
    // Encoded on the worker already unless the type or quality has changed
    // since the snap; written there too unless the name has changed since.
    if (!f.encoded.isEmpty() && f.encodedType == job.type && f.encodedQuality == job.quality) {
        const qint64 bytes = f.encoded.size();
        const std::shared_ptr<FileReplacement> staged = std::move(job.finished.staged);
        if (staged && staged->path() == job.name) {
            // The staged file's bytes are on the volume already: the free
            // space counts them. Refused, the file goes with its last copy.
            if (!guardAllows(job.name, job.guardMb, last, 0, error))
                return false;
            return remember(commitStagedPicture(*staged, job.name, error), bytes);
        }
        if (!guardAllows(job.name, job.guardMb, last, bytes, error))
            return false;
        return remember(writeEncodedPicture(f.encoded, job.name, error), bytes);
    }
    if (job.guardMb == free_space::kOff) {
        qint64 bytes = 0;
        const bool saved = writePicture(f.picture, job.name, job.type, job.quality, error, &bytes);
        return remember(saved, bytes);
    }
    // The guard needs the picture's size before anything is written.
    QByteArray encoded;
    QString reason;
    if (job.name.isEmpty() || !encodePicture(f.picture, job.type, job.quality, &encoded, &reason))
        return writePicture(f.picture, job.name, job.type, job.quality, error); // says why
    if (!guardAllows(job.name, job.guardMb, last, encoded.size(), error))
        return false;
    return remember(writeEncodedPicture(encoded, job.name, error), encoded.size());
}

bool Snappy::roomToStage(const DeviceProperties &p, const QString &name) const {
    if (p.freeSpaceGuardMb == free_space::kOff || name.isEmpty())
        return true;
    // Before the first save, the picture unpacked stands in for its size.
    const qint64 last = lastSavedSize();
    const qint64 estimate = last > 0 ? last : qint64(p.snapWidth) * p.snapHeight * 3 + 4096;
    return guardAllows(name, p.freeSpaceGuardMb, last, estimate, nullptr);
}

bool Snappy::savePicture(const SaveRequest &request, QString *error) {
    return save(takeSaveJob(request), error);
}

// The sync, the rename and the directory's sync can take a slow disk
// hundreds of milliseconds: they run on the worker, after the encoding of
// this picture and before that of any later snap, so saves end in order.
void Snappy::startSave(const SaveRequest &request) {
    m_worker.start([this, job = takeSaveJob(request)]() mutable {
        QString error;
        const bool saved = save(std::move(job), &error);
        QMetaObject::invokeMethod(
            this, [this, saved, error] { emit saveFinished(saved, error); }, Qt::QueuedConnection);
    });
}

void Snappy::copyToClipboard() {
    if (haveGuiApplication())
        QGuiApplication::clipboard()->setImage(m_finished.picture);
}

void Snappy::scheduleService() {
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation == m_generation)
                serviceFrames();
        },
        Qt::QueuedConnection);
}

// On the GUI thread, whenever frames have arrived (and once after a request).
void Snappy::serviceFrames() {
    if (!m_source->isRunning())
        return;
    if (m_prepare == Prepare::Waiting && m_source->hasFrame() &&
        m_source->latestSequence() > m_warmUpThrough) {
        m_prepare = Prepare::Ready;
        const int generation = m_generation;
        emit readyToSnap();
        if (generation != m_generation)
            return; // aborted from a slot
    }
    if (!m_grab.pending) {
        updateLiveMaker();
        return;
    }
    collectFrames();
    if (m_grab.frames.size() >= m_grab.needed)
        finishGrab();
}

void Snappy::collectFrames() {
    const QList<FrameSource::Frame> frames = m_source->framesAfter(m_grab.lastSequence);
    bool took = false;
    for (const FrameSource::Frame &frame : frames) {
        if (m_grab.frames.size() >= m_grab.needed)
            break;
        take(frame);
        took = true; // a warm-up frame too: the source is delivering
    }
    // The time-out is the longest wait for a frame, not for the whole grab:
    // "Still Video" from a source of one frame a second or two still has its
    // frames coming.
    if (took && m_grabTimer.isActive())
        m_grabTimer.start();
}

void Snappy::take(const FrameSource::Frame &frame) {
    m_grab.lastSequence = frame.sequence;
    if (frame.sequence <= m_warmUpThrough)
        return; // still warming up
    // A frame scaled down for another snap size or mode would make a poorer
    // picture: the next one is waited for.
    const DeviceProperties &p = properties();
    if (!frame.reducedTo.isEmpty() && (m_grab.needed != 1 || p.keepSourceSize ||
                                       frame.reducedTo != QSize(p.snapWidth, p.snapHeight)))
        return;
    m_grab.frames.append(frame.image);
    m_grab.captureTimeUs = frame.captureTimeUs;
    m_grab.sequence = frame.sequence;
}

void Snappy::finishGrab() {
    if (m_droppedSnaps > 0) {
        const int generation = m_generation;
        reportDroppedSnaps();
        if (generation != m_generation || !m_grab.pending)
            return; // a slot aborted
    }
    m_grabTimer.stop();
    const Grab grab = std::move(m_grab);
    m_grab = Grab{};
    m_prepare = Prepare::None; // the snap uses up the preparation
    releaseSource();
    const bool stamp = m_source->choice().kind == SourceChoice::Kind::TestSource;
    const int generation = m_generation;
    const QString notice = standInNotice();
    if (!notice.isEmpty())
        emit sourceNotice(notice);
    if (generation != m_generation)
        return;
    emit imageSnapped();
    if (generation != m_generation)
        return;
    // Processing and encoding on the worker, so that the window stays
    // responsive; the result comes back to this thread later and is dropped
    // when an abort or a failure came in between.
    const QTime stampTime = stamp ? grab.time : QTime();
    const qint64 captureTimeUs = grab.captureTimeUs;
    m_pictureSequence = grab.sequence;
    m_worker.start([this, generation, frames = grab.frames, stampTime, when = grab.when,
                    p = properties(), ahead = grab.ahead, captureTimeUs,
                    previewSize = previewSize()] {
        // Written ahead of the save only while there is room for it: a
        // picture the guard refuses never takes the volume below it.
        SaveRequest staging = ahead;
        DeviceProperties sizing = p; // the picture's size, for the room it needs
        if (p.keepSourceSize && !frames.isEmpty()) {
            sizing.snapWidth = frames.last().width();
            sizing.snapHeight = frames.last().height();
        }
        if (!roomToStage(sizing, ahead.fileName))
            staging.fileName.clear();
        const FinishedPicture finished = finishPicture(frames, stampTime, p, staging, when);
        // The window's copy, scaled here once rather than on each paint.
        const QImage preview = scaledForPictureArea(finished.picture, previewSize);
        QMetaObject::invokeMethod(
            this,
            [this, generation, finished, preview, captureTimeUs] {
                deliver(generation, finished, preview, captureTimeUs);
            },
            Qt::QueuedConnection);
    });
}

void Snappy::deliver(int generation, const FinishedPicture &finished, const QImage &preview,
                     qint64 captureTimeUs) {
    if (generation != m_generation)
        return;
    if (finished.picture.isNull()) {
        failGrab(QStringLiteral("The frame could not be processed."));
        return;
    }
    m_finished = finished;
    m_preview = preview;
    m_pictureCaptureTimeUs = captureTimeUs;
    m_snapInFlight = false;
    emit pictureReady();
}

void Snappy::failGrab(const QString &reason) {
    ++m_generation;
    m_grabTimer.stop();
    m_lingerTimer.stop();
    m_grab = Grab{};
    m_prepare = Prepare::None;
    m_snapInFlight = false;
    m_source->stop(); // a source that failed is started afresh next time
    emit snapFailed(reason);
}

void Snappy::onSourceFailed(const QString &reason) {
    // The source has stopped itself.
    const QString failure = QStringLiteral("The video source (%1) failed: %2")
                                .arg(m_source->choice().description(), reason);
    if (m_grab.pending) {
        failGrab(failure);
        return;
    }
    m_prepare = Prepare::None;
    m_lingerTimer.stop();
    if (isLiveViewOn())
        emit liveViewFailed(failure);
}

void Snappy::setLiveView(bool on) {
    CaptureDevice::setLiveView(on);
    if (!on) {
        releaseSource();
        updateLiveMaker();
        return;
    }
    m_lingerTimer.stop();
    QString error;
    if (ensureSource(&error)) {
        scheduleService();
        return;
    }
    // The next snap tries the source again and reports for itself.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            if (isLiveViewOn())
                emit liveViewFailed(error);
        },
        Qt::QueuedConnection);
}

// Live frames are made as the frames arrive, on the source's streaming
// thread, at the picture area's size, so that the GUI thread only draws them
// and no other thread is woken for them. None is made while a snap is being
// grabbed or processed (the picture area shows that snap next), so the two
// never share the processor.
void Snappy::updateLiveMaker() {
    const bool wanted =
        m_source->isRunning() && liveFramesWanted() && !m_grab.pending && !m_snapInFlight;
    if (!wanted) {
        if (m_liveMakerSet)
            m_source->setLiveFrameMaker({});
        m_liveMakerSet = false;
        return;
    }
    using Steady = std::chrono::steady_clock;
    const qint64 steadyMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
            .count();
    const bool stamp = m_source->choice().kind == SourceChoice::Kind::TestSource;
    // The time of day is read from the clock here and carried on by the
    // steady clock on the streaming thread, set right again each second.
    if (m_liveMakerSet && m_liveRevision == propertiesRevision() && m_liveArea == previewSize() &&
        m_liveStamp == stamp && steadyMs - m_liveClockBaseMs < 1000)
        return;
    m_liveMakerSet = true;
    m_liveRevision = propertiesRevision();
    m_liveArea = previewSize();
    m_liveStamp = stamp;
    m_liveClockBaseMs = steadyMs;
    m_source->setLiveFrameMaker([p = properties(), area = m_liveArea, stamp, scaler = m_liveScaler,
                                 base = m_clock->localDateTime(),
                                 baseSteady = Steady::now()](const QImage &frame) {
        const qint64 elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - baseSteady)
                .count();
        // The date and time only for a picture stamp: local date arithmetic
        // asks the system for the time zone's file each time.
        const QDateTime now = p.stamp.on ? base.addMSecs(elapsedMs) : QDateTime();
        const QTime stampTime = stamp ? base.time().addMSecs(int(elapsedMs)) : QTime();
        if (area.isEmpty()) // before the area has told its size
            return liveViewPicture(frame, stampTime, p, now);
        return liveViewPictureForArea(frame, stampTime, p, now, area, *scaler);
    });
}

void Snappy::onLiveFrame(const QImage &frame, quint64 sequence) {
    if (sequence <= m_liveNotBefore || m_grab.pending || m_snapInFlight || !liveFramesWanted())
        return;
    emit liveFrame(frame);
}

void Snappy::releaseSource() {
    if (!sourceWanted())
        rest();
}

// Nothing needs frames for now: the built-in source pauses at once (its
// resume costs less than its frames would), a file plays on, and any other
// source lingers before it closes.
void Snappy::rest() {
    if (!m_source->isRunning())
        return;
    m_source->setFramesWanted(false);
    if (m_source->choice().kind == SourceChoice::Kind::TestSource)
        m_source->pause();
    else if (!m_source->playsOn())
        m_lingerTimer.start();
}

} // namespace pixlo
