#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;
struct SnapTiming;

// Every snap ends here, whoever started it: the device events move the lamps
// and the caption, PictureReady arms the one-shot save timer, and its tick,
// the save step, writes the picture, moves a fixed-name file into place,
// advances the counter, corrects the countdown and unlocks the window.
class SnapCycle : public QObject {
    Q_OBJECT
public:
    SnapCycle(MainWindow &window, SnapTiming &timing);

    // Any change of the do_save flag: arm the save step.
    void armSave();
    // A failed fixed-name replace waits for a retry (snerr).
    bool replacePending() const { return m_replacePending; }
    void setReplacePending(bool pending) { m_replacePending = pending; }

public slots:
    void onReadyToSnap();
    void onImageSnapped();
    void onPictureReady();
    // A snap the device could not complete: the cycle still ends.
    void onSnapFailed(const QString &reason);
    // The tick of sdelay.
    void saveStep();
    // One retry of a failed fixed-name replace, per countdown tick.
    void retryReplace();
    // "&Copy to Clipboard".
    void copyToClipboard();

signals:
    // The save step's outcome: the file the picture is in now, or why
    // nothing was written.
    void pictureSaved(const QString &path);
    void saveFailed(const QString &reason);

private:
    bool advanceCounter(bool calibrationSnap);
    void applyExactTiming();
    void applySnapNowDelay();
    // True when the picture waits for a retry (no auto-save then).
    bool replaceFixedFile();
    void finishCycle(bool calibrationSnap);

    MainWindow &m_window;
    SnapTiming &m_timing;
    bool m_replacePending = false;
};

} // namespace pixlo
