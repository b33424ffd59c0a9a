#pragma once

#include "core/auto_event_rules.h"

#include <QObject>
#include <QPixmap>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace pixlo {

class AutoEventSchedule;
class Clock;
class RunOptions;
class RunState;

// Auto Event Control: shows the Auto Event schedule in its frame and edits it
// from there, and starts and stops the automatic run at the schedule's times
// (autoEventStartDue, autoEventStopDue). A time takes part while it is a valid "hh:mm"
// ("armed"); the latch keeps each automatic action from repeating until the
// opposite one has happened.
class AutoEvents : public QObject {
    Q_OBJECT
public:
    // The latch, shown as the text colour of the clock AE_time.
    // Started is yellow, Stopped dark red.
    using Latch = AutoEventLatch;

    // The Auto Event Control frame's controls, its clock timer and the AE
    // menu item that shows the frame.
    struct Controls {
        QLineEdit *AE_start = nullptr, *AE_stop = nullptr;
        QPushButton *AE_CSTART = nullptr, *AE_CSTOP = nullptr, *ae_load = nullptr;
        QLabel *ae_istart = nullptr, *ae_istop = nullptr, *AE_time = nullptr;
        QCheckBox *ae_autoload = nullptr, *ae_autosave = nullptr, *ae_autostart = nullptr;
        QTimer *AE_timer = nullptr;
        QAction *AE = nullptr;
    };
    // The frame's Auto Save check box shows the run options' Auto Save.
    AutoEvents(const Controls &controls, AutoEventSchedule &schedule, RunOptions &options,
               const RunState &run, const Clock &clock);

    bool isStartArmed() const { return m_startArmed; } // ae_sc
    bool isStopArmed() const { return m_stopArmed; }   // ae_pc
    Latch latch() const { return m_latch; }
    bool latchStarted() const { return m_latch == Latch::Started; }

signals:
    // The automatic run is to start or stop now.
    void startDue();
    void stopDue();
    // The frame is shown (the wide window) or hidden.
    void panelShown(bool shown);

public slots:
    void loadTimes();        // LOAD TIMES; also start-up with "Auto Load Times"
    void startOnLoadCheck(); // the last step of start-up
    void tick();             // AE_timer
    // The AE menu item after a click; Qt has already toggled its check mark.
    void menuTriggered(bool checked);

private:
    void startTimeChanged();
    void stopTimeChanged();
    void setStartArmed(bool armed);
    void setStopArmed(bool armed);
    void disarmedOne(); // the clock stops unless the other time is armed
    void applyMenuRule();
    void setLatch(Latch latch);

    const Controls m_ui;
    AutoEventSchedule &m_schedule;
    RunOptions &m_options;
    const RunState &m_run;
    const Clock &m_clock;
    const QPixmap m_armedPicture;
    const QPixmap m_unarmedPicture;
    bool m_startArmed = false; // ae_sc and the start indicator
    bool m_stopArmed = false;  // ae_pc and the stop indicator
    Latch m_latch = Latch::Started;
};

} // namespace pixlo
