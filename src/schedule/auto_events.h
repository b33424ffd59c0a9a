#pragma once

#include "core/auto_event_rules.h"

#include <QObject>
#include <QPixmap>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pixlo {

class AutoEventClock;
class AutoEventSchedule;
class RunOptions;

// Auto Event Control: shows the Auto Event schedule and its clock in the
// frame and edits the schedule from there. A time takes part while it is a
// valid "hh:mm" ("armed"); the clock, not the frame, starts and stops the
// automatic run at the schedule's times.
class AutoEvents : public QObject {
    Q_OBJECT
public:
    // The Auto Event Control frame's controls and the AE menu item that
    // shows the frame.
    struct Controls {
        QLineEdit *AE_start = nullptr, *AE_stop = nullptr;
        QPushButton *AE_CSTART = nullptr, *AE_CSTOP = nullptr, *ae_load = nullptr;
        QLabel *ae_istart = nullptr, *ae_istop = nullptr, *AE_time = nullptr;
        QCheckBox *ae_autoload = nullptr, *ae_autosave = nullptr, *ae_autostart = nullptr;
        QAction *AE = nullptr;
    };
    // The frame's Auto Save check box shows the run options' Auto Save.
    AutoEvents(const Controls &controls, AutoEventSchedule &schedule, RunOptions &options,
               const AutoEventClock &clock);

signals:
    // The frame is shown (the wide window) or hidden.
    void panelShown(bool shown);

public slots:
    // The AE menu item after a click; Qt has already toggled its check mark.
    void menuTriggered(bool checked);

private:
    void showStartArmed(bool armed);
    void showStopArmed(bool armed);
    void applyMenuRule();
    // The latch as the clock's text colour: Started yellow, Stopped dark red.
    void showLatch(AutoEventLatch latch);

    const Controls m_ui;
    AutoEventSchedule &m_schedule;
    RunOptions &m_options;
    const QPixmap m_armedPicture;
    const QPixmap m_unarmedPicture;
};

} // namespace pixlo
