#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace pixlo {

// The run lamp: red while no automatic run is active, yellow while one
// counts down, green while its timed snap is under way.
enum class RunLamp { Red, Yellow, Green };

// What the program is doing: nothing, counting down to a timed snap,
// grabbing a picture, or saving it. A snap begins grabbing whoever asks for
// it (the countdown, SNAP NOW, the calibration); its save step ends it.
enum class RunPhase { Idle, CountingDown, Grabbing, Saving };

// The snap lamp: off, on (the source is ready), snapped (the picture is
// in), saving; none while the save step ends.
enum class SnapLamp { None, Off, On, Snapped, Saving };

// A Same Filename picture that could not be moved onto its name waits for a
// retry: none, waiting, or waiting after a retry failed too.
enum class ReplaceLamp { None, Pending, Retried };

// The state of the run, held in one place that no widget owns: the lamp,
// the phase, the countdown and the interval (as texts, in the form the
// window shows and the settings file stores, with their numeric values),
// the time of the latest saved snap, the status the caption shows, and the
// two timers that drive the run: the one-second countdown ("Timersec") and
// the short delay before the save step ("sdelay"). Every change is a signal;
// the windows show the state from them.
class RunState : public QObject {
    Q_OBJECT
public:
    explicit RunState(QObject *parent = nullptr);

    RunLamp lamp() const { return m_lamp; }
    void setLamp(RunLamp lamp);
    bool isRunActive() const { return m_lamp != RunLamp::Red; }

    RunPhase phase() const { return m_phase; }
    // No automatic run and no snap under way: the program may end.
    bool isIdle() const { return m_phase == RunPhase::Idle; }
    // A snap has begun grabbing its picture.
    void beginSnap() { setPhase(RunPhase::Grabbing); }
    // The picture is in and its save step is under way.
    void beginSave() { setPhase(RunPhase::Saving); }
    // The snap has ended, saved or not: back to the countdown or to idle.
    void endSnap() { setPhase(isRunActive() ? RunPhase::CountingDown : RunPhase::Idle); }

    QString countdown() const { return m_countdown; }
    double countdownValue() const;
    void setCountdown(const QString &text);

    QString interval() const { return m_interval; }
    double intervalValue() const;
    void setInterval(const QString &text);

    // The time of day of the latest saved snap, as "Last Snap:" shows it.
    QString lastSnap() const { return m_lastSnap; }
    void setLastSnap(const QString &text);

    SnapLamp snapLamp() const { return m_snapLamp; }
    void setSnapLamp(SnapLamp lamp);
    ReplaceLamp replaceLamp() const { return m_replaceLamp; }
    void setReplaceLamp(ReplaceLamp lamp);

    // What the program is doing, in the words the caption shows.
    QString status() const { return m_status; }
    void setStatus(const QString &text);

    // "Timersec": ticks once a second while the countdown runs.
    QTimer &countdownTimer() const { return *m_countdownTimer; }
    // "sdelay": fires once, shortly after a picture is in, for the save step.
    QTimer &saveTimer() const { return *m_saveTimer; }

signals:
    void lampChanged(RunLamp lamp);
    void phaseChanged(RunPhase phase);
    void countdownChanged(const QString &countdown);
    void intervalChanged(const QString &interval);
    void lastSnapChanged(const QString &lastSnap);
    void statusChanged(const QString &status);
    void snapLampChanged(SnapLamp lamp);
    void replaceLampChanged(ReplaceLamp lamp);

private:
    void setPhase(RunPhase phase);

    RunLamp m_lamp = RunLamp::Red;
    RunPhase m_phase = RunPhase::Idle;
    QString m_countdown;
    QString m_interval;
    QString m_lastSnap = QStringLiteral("none");
    QString m_status;
    SnapLamp m_snapLamp = SnapLamp::Off;
    ReplaceLamp m_replaceLamp = ReplaceLamp::None;
    QTimer *m_countdownTimer;
    QTimer *m_saveTimer;
};

} // namespace pixlo
