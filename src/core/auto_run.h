#pragma once

#include <QObject>

#include "device/save_request.h"

#include <functional>

namespace pixlo {

class CaptureDevice;
class Clock;
class Notices;
class RunDisplay;
class RunNaming;
class RunState;
struct SnapTiming;
struct TimingMode;

// The automatic run: START, STOP, the one-second countdown of the run's
// countdown timer that takes a snap when it runs out, and "No Delay on Start
// click". It keeps its state in the run's model and touches no widget: the
// window shows the model, and locks its controls through the run display.
class AutoRun : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        RunState *run = nullptr;
        RunDisplay *display = nullptr;
        std::function<bool()> noDelayOnStart; // the first tick snaps
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        Notices *notices = nullptr;
        SnapTiming *timing = nullptr;
        const TimingMode *timingMode = nullptr;
        const RunNaming *naming = nullptr;
        // The save each snap is taken for (the snap controller's).
        std::function<SaveRequest()> saveRequest;
    };
    explicit AutoRun(const Collaborators &with);

signals:
    // STOP gives up a fixed-name replace still waiting for its retry.
    void pendingReplaceDropped();
    // A tick that takes no snap: the time for one retry of a pending replace.
    void countdownTicked();

public slots:
    void start();
    void stop();
    void tick();
    // A snap has ended, whoever took it: the lamp, the countdown and its
    // timer go back to the run, if one is active. After a save step the exact
    // mode lines the countdown up with its timetable.
    void snapEnded(bool saveStepRan);
    // The time a SNAP NOW paused the countdown ("Do not stop automatic")
    // comes off it; on the exact mode's timetable it delays nothing.
    void applySnapNowDelay();

private:
    // A tick in the exact mode once the run has its timetable: the countdown
    // shows the whole seconds left to the next slot, and the next tick comes
    // when one second less is left, so that the last falls on the slot.
    void tickOnTimetable();
    void showCountdown(const QString &countdown);
    void takeSnap();

    const Collaborators m_with;
    RunState &m_run;
    CaptureDevice &m_device;
};

} // namespace pixlo
