#pragma once

#include <QObject>

namespace pixlo {

// How the automatic run and SNAP NOW behave: Auto Save (the settings are
// saved after every automatic snap), "No Delay on Start click" (the first
// snap comes at once) and the SNAP NOW option (stop the automatic run, or
// keep it and delay its countdown). The menu items and the check box show
// these and edit them through the setters; every change is a signal.
class RunOptions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool autoSave() const { return m_autoSave; }
    void setAutoSave(bool on);

    bool noDelayOnStart() const { return m_noDelayOnStart; }
    void setNoDelayOnStart(bool on);

    // "Do not stop automatic - delay timer"; false is "Stop automatic
    // snapping when used".
    bool snapNowKeepsRun() const { return m_snapNowKeepsRun; }
    void setSnapNowKeepsRun(bool keep);

signals:
    void autoSaveChanged(bool on);
    void noDelayOnStartChanged(bool on);
    void snapNowKeepsRunChanged(bool keep);

private:
    bool m_autoSave = false;
    bool m_noDelayOnStart = true;
    bool m_snapNowKeepsRun = false;
};

} // namespace pixlo
