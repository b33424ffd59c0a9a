#pragma once

#include "app/run_panel.h"

#include <QObject>

class QAction;

namespace pixlo {

class CaptureDevice;
class Clock;
class FileNameDialog;
class MessagePresenter;
class SnapFiles;
struct SnapTiming;
struct TimingMode;

// The automatic run: START, STOP, the one-second countdown of Timersec that
// takes a snap when it runs out, and "No Delay on Start click".
class AutoRun : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        RunPanel panel;
        QAction *noDelayOnStart = nullptr; // MNU_SOS
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        MessagePresenter *messages = nullptr;
        SnapTiming *timing = nullptr;
        const TimingMode *timingMode = nullptr;
        const FileNameDialog *naming = nullptr;
        const SnapFiles *files = nullptr;
    };
    explicit AutoRun(const Collaborators &with);

signals:
    // STOP gives up a fixed-name replace still waiting for its retry.
    void pendingReplaceDropped();
    // A tick that takes no snap: the time for one retry of a pending replace.
    void countdownTicked();
    void countdownChanged(const QString &countdown);

public slots:
    void start();
    void stop();
    void tick();

private:
    // A tick in the exact mode once the run has its timetable: the countdown
    // shows the whole seconds left to the next slot, and the next tick comes
    // when one second less is left, so that the last falls on the slot.
    void tickOnTimetable(double interval);
    void showCountdown();
    void takeSnap(double interval);

    const Collaborators m_with;
    const RunPanel &m_panel;
    RunDisplay &m_display;
    CaptureDevice &m_device;
};

} // namespace pixlo
