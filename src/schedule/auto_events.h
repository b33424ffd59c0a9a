#pragma once

#include <QObject>
#include <QPixmap>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace pixlo {

class Clock;
class RunState;

// Auto Event Control: the automatic start and stop at set times of day, the
// frame's options and the start-on-load check. A time takes part while its
// box holds a valid "hh:mm" ("armed"); the latch keeps each automatic action
// from repeating until the opposite one has happened.
class AutoEvents : public QObject {
    Q_OBJECT
public:
    // The latch, shown as the text colour of the clock AE_time.
    enum class Latch {
        Started, // yellow: blocks the automatic start
        Stopped, // dark red: blocks the automatic stop
    };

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
    AutoEvents(const Controls &controls, const RunState &run, const Clock &clock);

    bool isStartArmed() const { return m_startArmed; } // ae_sc
    bool isStopArmed() const { return m_stopArmed; }   // ae_pc
    Latch latch() const { return m_latch; }
    bool latchStarted() const { return m_latch == Latch::Started; }

    // The times a save stores: the text of a box once it has changed since
    // the start (LOAD TIMES, CLEAR or typing), else the time read from the
    // settings file, which the boxes do not show until LOAD TIMES.
    QString startTimeToSave() const;
    QString stopTimeToSave() const;

    // The times read from the settings file, waiting for LOAD TIMES
    // (AESTART, AESTOP).
    QString storedStartTime() const { return m_storedStart; }
    QString storedStopTime() const { return m_storedStop; }
    void setStoredStartTime(const QString &time) { m_storedStart = time; }
    void setStoredStopTime(const QString &time) { m_storedStop = time; }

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
    void startTextChanged(const QString &text);
    void stopTextChanged(const QString &text);
    void setStartArmed(bool armed);
    void setStopArmed(bool armed);
    void disarmedOne(); // the clock stops unless the other time is armed
    void applyMenuRule();
    void setLatch(Latch latch);

    const Controls m_ui;
    const RunState &m_run;
    const Clock &m_clock;
    const QPixmap m_armedPicture;
    const QPixmap m_unarmedPicture;
    bool m_startArmed = false; // ae_sc and the start indicator
    bool m_stopArmed = false;  // ae_pc and the stop indicator
    bool m_startBoxChanged = false;
    bool m_stopBoxChanged = false;
    QString m_storedStart;
    QString m_storedStop;
    Latch m_latch = Latch::Started;
};

} // namespace pixlo
