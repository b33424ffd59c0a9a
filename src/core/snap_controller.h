#pragma once

#include "device/save_request.h"

#include <QDateTime>
#include <QImage>
#include <QObject>

#include <functional>

namespace pixlo {

class CaptureDevice;
class Clock;
class NamingModel;
class Notices;
class OutputOptions;
class RunDisplay;
class RunState;
class SnapFiles;
class StorageGuardReporter;

// Every snap ends here, whoever started it (the automatic run, SNAP NOW, the
// calibration): the device events move the snap lamp and the run's status,
// pictureReady arms the run's one-shot save timer, and its tick, the save
// step, writes the picture, moves a fixed-name file into place, advances the
// counter, hands the countdown back to the run (snapEnded) and unlocks the
// controls. The device does the save's disk work off this thread; the rest
// of the step follows when it has ended, in the same order, so the log and
// the post-snap command only ever name a picture in place.
class SnapController : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        RunState *run = nullptr;
        RunDisplay *display = nullptr;
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        Notices *notices = nullptr;
        NamingModel *naming = nullptr;
        const SnapFiles *files = nullptr;
        const OutputOptions *output = nullptr; // the picture type and JPEG quality
        // "Auto Save": the settings are saved after each picture.
        std::function<bool()> autoSave;
        // Starts the post-snap command for the picture at path, when one is
        // set; false when it could not be started (the user has been told).
        std::function<bool(const QString &path)> runPostSnapCommand;
        StorageGuardReporter *storageGuard = nullptr; // null: every failure reported
    };
    explicit SnapController(const Collaborators &with);

    // What the save of a snap begun now asks the device for: the file of
    // the naming in force (the test file for the calibration's snap), the
    // picture type and the JPEG quality of the output options. Each snap is
    // taken with it, so that the device can write the picture ahead.
    SaveRequest saveRequest() const;

    // A failed fixed-name replace waits for a retry.
    bool replacePending() const { return m_replacePending; }
    void setReplacePending(bool pending) { m_replacePending = pending; }
    bool isCalibrationSnap() const { return m_calibrationSnap; }
    // The device is saving the picture: the save step goes on when it ends.
    bool isSaving() const { return m_saving; }

signals:
    // The counter can go no further: the automatic run must end.
    void runMustStop();
    // "Auto Save" is on and a picture was saved (or could not be).
    void autoSaveDue();
    // The snap has ended, its save step run (or, false, no picture came):
    // the automatic run takes up its countdown again.
    void snapEnded(bool saveStepRan);
    // A SNAP NOW that paused the run's countdown has ended.
    void snapNowPauseEnded();
    // The calibration snap has ended.
    void calibrationSnapEnded();
    // The picture is in, scaled for the window: it may show it now.
    void previewReady(const QImage &preview);
    // The save step has ended: SNAP NOW may be pressed again.
    void saveStepFinished();
    // The save step's outcome: the file the picture is in now, or why
    // nothing was written.
    void pictureSaved(const QString &path);
    void saveFailed(const QString &reason);

public slots:
    void onReadyToSnap();
    void onImageSnapped();
    void onPictureReady();
    // A snap the device could not complete: the snap still ends.
    void onSnapFailed(const QString &reason);
    // The picture is in: the save step is armed.
    void armSave();
    // The tick of the save timer: begins the save step, which goes on in
    // onSaveFinished() once the device has the picture on the disk.
    void saveStep();
    void onSaveFinished(bool saved, const QString &error);
    // The countdown ticked: one retry of a failed fixed-name replace.
    void retryPendingReplace();
    // A pending fixed-name replace is given up (or done).
    void clearPendingReplace();
    // The snap under way is the calibration's.
    void setCalibrationSnap(bool calibrating) { m_calibrationSnap = calibrating; }

private:
    void finishSave(bool saved, const QString &saveError, bool counterExhausted);
    void advanceCounter(bool calibrationSnap);
    // True when the picture waits for a retry (no auto-save then).
    bool replaceFixedFile();
    void finishSnap(bool calibrationSnap);

    const Collaborators m_with;
    RunState &m_run;
    RunDisplay &m_display;
    CaptureDevice &m_device;
    bool m_replacePending = false;
    bool m_calibrationSnap = false;
    bool m_saving = false;            // from startSave() until saveFinished()
    bool m_savingCalibration = false; // the snap being saved is the calibration's
    SaveRequest m_saveRequest;        // the save armed for the picture in
    QString m_savingName;             // where the picture being saved goes
    bool m_savingDateTime = false;    // ... under a date and time name
    QDateTime m_pictureTime;          // when the latest picture came in
};

} // namespace pixlo
