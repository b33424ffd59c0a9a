#pragma once

#include "app/run_panel.h"

#include <QObject>

class QCheckBox;

namespace pixlo {

class CaptureDevice;
class Clock;
class FileNameDialog;
class MessagePresenter;
class PostSnapCommand;
class RunOptions;
class SnapFiles;

// Every snap ends here, whoever started it: the device events move the snap
// lamps and the run's status, PictureReady arms the run's one-shot save
// timer, and its tick, the save step, writes the picture, moves a fixed-name
// file into place, advances the counter, hands the countdown back to the run
// (snapEnded) and unlocks the window. The device does the save's disk work off the GUI
// thread; the rest of the step follows when it has ended, in the same order,
// so the log and the post-snap command only ever name a picture in place.
class SnapCycle : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        RunPanel panel;
        const RunOptions *options = nullptr; // Auto Save
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        MessagePresenter *messages = nullptr;
        FileNameDialog *naming = nullptr;
        const SnapFiles *files = nullptr;
        PostSnapCommand *postSnapCommand = nullptr;
    };
    explicit SnapCycle(const Collaborators &with);

    // A failed fixed-name replace waits for a retry (snerr).
    bool replacePending() const { return m_replacePending; }
    void setReplacePending(bool pending) { m_replacePending = pending; }
    bool isCalibrationSnap() const { return m_calibrationSnap; }
    // The device is saving the picture: the save step goes on when it ends.
    bool isSaving() const { return m_saving; }

signals:
    // The counter can go no further: the automatic run must end.
    void runMustStop();
    // "Auto Save" is ticked and a picture was saved (or could not be).
    void autoSaveDue();
    // The snap has ended, its save step run (or, false, no picture came):
    // the automatic run takes up its countdown again.
    void snapEnded(bool saveStepRan);
    // A SNAP NOW that paused the run's countdown has ended.
    void snapNowPauseEnded();
    // The calibration snap has ended (the caltrip flag goes off).
    void calibrationSnapEnded();
    // The save step's outcome: the file the picture is in now, or why
    // nothing was written.
    void pictureSaved(const QString &path);
    void saveFailed(const QString &reason);

public slots:
    void onReadyToSnap();
    void onImageSnapped();
    void onPictureReady();
    // A snap the device could not complete: the cycle still ends.
    void onSnapFailed(const QString &reason);
    // The picture is in: the save step is armed.
    void armSave();
    // The tick of sdelay: begins the save step, which goes on in
    // onSaveFinished() once the device has the picture on the disk.
    void saveStep();
    void onSaveFinished(bool saved, const QString &error);
    // The countdown ticked: one retry of a failed fixed-name replace.
    void retryPendingReplace();
    // A pending fixed-name replace is given up (or done): snd, the pending
    // flag, snd2.
    void clearPendingReplace();
    // The caltrip flag: the snap under way is the calibration's.
    void setCalibrationSnap(bool calibrating) { m_calibrationSnap = calibrating; }

private:
    void showPreviewSize();
    void finishSave(bool saved, const QString &saveError, bool counterExhausted);
    void advanceCounter(bool calibrationSnap);
    // True when the picture waits for a retry (no auto-save then).
    bool replaceFixedFile();
    void finishCycle(bool calibrationSnap);

    const Collaborators m_with;
    const RunPanel &m_panel;
    RunState &m_run;
    RunDisplay &m_display;
    CaptureDevice &m_device;
    bool m_replacePending = false;
    bool m_calibrationSnap = false;
    bool m_saving = false;            // from startSave() until saveFinished()
    bool m_savingCalibration = false; // the snap being saved is the calibration's
    QString m_savingName;             // where the picture being saved goes
};

} // namespace pixlo
