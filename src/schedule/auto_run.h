#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;
struct SnapTiming;

// The automatic run: START, STOP, the one-second countdown of Timersec that
// takes a snap when it runs out, "No Delay on Start click" and the lamp
// clicks that swap the main window for the status window.
class AutoRun : public QObject {
    Q_OBJECT
public:
    AutoRun(MainWindow &window, SnapTiming &timing);

public slots:
    void start();
    void stop();
    void tick();
    void lampClicked();

private:
    void takeSnap(double interval);

    MainWindow &m_window;
    SnapTiming &m_timing;
};

} // namespace pixlo
