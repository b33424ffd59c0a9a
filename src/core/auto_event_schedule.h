#pragma once

#include <QObject>
#include <QString>

namespace pixlo {

// Auto Event Control's settings: the start and stop times in force (the
// time boxes show and edit them; a time takes part while it is a valid
// "hh:mm", "armed"), the times read from the settings file that wait for
// LOAD TIMES, the options "Auto Load Times" and "Start on Load", and whether
// the frame is shown. Every change is a signal.
class AutoEventSchedule : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString startTime() const { return m_start; }
    QString stopTime() const { return m_stop; }
    void setStartTime(const QString &time);
    void setStopTime(const QString &time);
    bool isStartArmed() const;
    bool isStopArmed() const;

    // The times read from the settings file (AESTART, AESTOP).
    QString storedStartTime() const { return m_storedStart; }
    QString storedStopTime() const { return m_storedStop; }
    void setStoredStartTime(const QString &time) { m_storedStart = time; }
    void setStoredStopTime(const QString &time) { m_storedStop = time; }
    // LOAD TIMES: the stored times come into force.
    void loadTimes();

    // The times a save stores: the time in force once it has been set since
    // the start (LOAD TIMES, CLEAR or typing), else the stored one, which is
    // not in force until LOAD TIMES.
    QString startTimeToSave() const { return m_startSet ? m_start : m_storedStart; }
    QString stopTimeToSave() const { return m_stopSet ? m_stop : m_storedStop; }

    bool autoLoad() const { return m_autoLoad; }
    void setAutoLoad(bool on);
    bool startOnLoad() const { return m_startOnLoad; }
    void setStartOnLoad(bool on);

    // "Auto Event Control" in the menu: the frame is shown.
    bool isPanelShown() const { return m_panelShown; }
    void setPanelShown(bool shown);

signals:
    void startTimeChanged(const QString &time);
    void stopTimeChanged(const QString &time);
    void autoLoadChanged(bool on);
    void startOnLoadChanged(bool on);
    void panelShownChanged(bool shown);

private:
    QString m_start;
    QString m_stop;
    bool m_startSet = false;
    bool m_stopSet = false;
    QString m_storedStart;
    QString m_storedStop;
    bool m_autoLoad = false;
    bool m_startOnLoad = false;
    bool m_panelShown = false;
};

} // namespace pixlo
