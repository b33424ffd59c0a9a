#pragma once

#include "device/picture_stamp.h"
#include "device/save_request.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>

namespace pixlo {

// The settings a capture device holds for its grabs. Each reads back as last
// set. Where a picture goes and as which type come with each snap and save
// (SaveRequest), not from here.
struct DeviceProperties {
    bool optimizePalette = true;
    int stillVideo = 0;  // 0 moving, 1 still video
    int printerPort = 1; // 1..3 (LPT1..LPT3)
    // The user picked the port in the port dialog: a camera is asked for, and
    // a snap from a stand-in source says so. LPT2 and LPT3 ask for one anyway.
    bool portChosen = false;
    bool cameraInput = false; // true camera, false tape
    bool colorMode = true;    // true colour, false black and white
    int hue = 0, color = 0, brightness = 0, contrast = 0, pictureLevel = 0, sharpness = 0;
    int red = 0, green = 0, blue = 0; // each -50..50
    int monitorConnected = 0;         // 1 monitor present, 0 none
    int snapWidth = 320, snapHeight = 240;
    // "Source Size": the frame kept at the size the source gives, whatever
    // snapWidth and snapHeight hold (they keep the last of the five sizes).
    bool keepSourceSize = false;
    StampSettings stamp;       // the date, time and title drawn on each picture
    int colorDepth = 24;       // 24, 16, 8 or 4
    int freeSpaceGuardMb = -1; // free_space::kAutomatic, kOff (0) or MB kept free
    int warmUpFrames = 0;      // frames skipped after the source opens, before a grab
};

// The capture device the main window drives: grabs one frame per Snap, holds
// it as the picture, and writes it on SavePicture. Events are always
// delivered later through the event loop, never inside the call that caused
// them. Pixlo uses Snappy; tests may use a scripted fake.
class CaptureDevice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stops whatever is prepared or under way; harmless when idle. A snap
    // dropped before its pictureReady() ends with snapFailed(), emitted
    // later, so that every snap cycle reaches its end.
    virtual void abort() = 0;
    // Gets ready to grab; readiness comes back as readyToSnap().
    virtual void prepareToSnap() = 0;
    // Grabs one frame; the result arrives only through pictureReady() (or
    // snapFailed() when no frame can be had). ahead is the save the snap is
    // taken for, as far as known: the device may encode the picture for it
    // and write it beside its name ahead of the save.
    virtual void snap(const SaveRequest &ahead) = 0;
    // A snap for no save known yet.
    void snap() { snap(SaveRequest()); }
    // Writes the picture as request asks, whole or not at all. Returns false
    // with a reason when it could not.
    virtual bool savePicture(const SaveRequest &request, QString *error) = 0;
    // The same, with the disk work off the calling thread where the device
    // can: saveFinished() follows, later, once for each call, whatever
    // happens meanwhile (an abort does not stop a save under way). Here it
    // saves at once and reports later.
    virtual void startSave(const SaveRequest &request);
    // Puts the picture on the clipboard (the caller clears it first).
    virtual void copyToClipboard() = 0;
    // A snap has been asked for and has not ended yet: from snap() until its
    // pictureReady() or snapFailed().
    virtual bool isSnapInFlight() const = 0;

    // The live view: while it is on, the source stays open when idle and
    // liveFrame() shows it. Frames come while a snap is being prepared too.
    virtual void setLiveView(bool on) { m_liveView = on; }
    bool isLiveViewOn() const { return m_liveView; }

    // The picture of the last grab, already processed and sized.
    virtual QImage picture() const = 0;
    // The picture as the window shows it: scaled to the preview size along
    // with the picture, off the GUI thread, when the device can.
    virtual QImage preview() const { return picture(); }
    // The size the window shows pictures at (device pixels), heeded from
    // the next snap and the next live frame on; empty for none.
    void setPreviewSize(const QSize &size) { m_previewSize = size; }
    QSize previewSize() const { return m_previewSize; }
    // What is grabbed from, for the start-up notice ("built-in test source", ...).
    virtual QString sourceDescription() const = 0;
    // The port or the input may have changed: the source is decided again,
    // and sourceChanged() follows, later, when it is no longer the one last
    // described (none before the first description). The setters below call
    // it when they change the port or the input.
    virtual void reviewSource() {}

    // The settings for the grabs. Each takes effect from the next grab on; a
    // change of port or input has the source decided again (reviewSource()).
    const DeviceProperties &properties() const { return m_properties; }
    // Counts the calls of setProperties(), so that work made from the
    // properties knows when to be made again.
    quint64 propertiesRevision() const { return m_propertiesRevision; }
    void setProperties(const DeviceProperties &properties);
    // The values that change alone, each as setProperties() with that one
    // value changed.
    void setSnapSize(int width, int height);
    void setKeepSourceSize(bool on);
    void setColourDepth(int depth);
    void setOptimizePalette(bool on);
    void setSourceOptions(bool stillVideo, bool cameraInput, bool colourMode,
                          bool monitorConnected);
    // The port the user picked (see DeviceProperties::portChosen).
    void choosePrinterPort(int port);
    void setStamp(const StampSettings &stamp);
    void setWarmUpFrames(int frames);
    void setFreeSpaceGuardMb(int mb);

    // The bytes the last successful save wrote, by its saveFinished() (or
    // savePicture()'s return); 0 before the first. A device may set it from
    // the thread that saves, the moment the picture is whole.
    qint64 lastSavedSize() const { return m_lastSavedSize.load(); }

signals:
    void readyToSnap();
    void imageSnapped();
    void pictureReady();
    // The end of a startSave(): the picture is whole under its name, or
    // error says why nothing was written there.
    void saveFinished(bool saved, const QString &error);
    // A snap that cannot complete (no source, no frame in time): the snap
    // cycle still ends, and nothing is written.
    void snapFailed(const QString &reason);
    // The source in use is another one now (see reviewSource()).
    void sourceChanged(const QString &description);
    // A snap whose picture comes from a stand-in for the source asked for
    // (the built-in test source in place of a missing camera): the picture
    // still comes, and the user is told.
    void sourceNotice(const QString &text);
    // A frame of the source, processed as the picture will be, at a small
    // size (the preview size where one is set, made off the GUI thread when
    // the device can): from prepareToSnap() until the grab, and whenever the live view
    // is on and no grab is under way. Never delays a grab.
    void liveFrame(const QImage &frame);
    // The live view cannot show the source: it could not start when the
    // live view was turned on, or it failed while no snap was under way.
    // Delivered later, never inside setLiveView().
    void liveViewFailed(const QString &reason);

protected:
    void setLastSavedSize(qint64 bytes) { m_lastSavedSize.store(bytes); }

private:
    DeviceProperties m_properties;
    quint64 m_propertiesRevision = 0;
    std::atomic<qint64> m_lastSavedSize{0};
    bool m_liveView = false;
    QSize m_previewSize;
};

} // namespace pixlo
