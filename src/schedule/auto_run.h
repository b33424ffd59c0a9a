#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// The automatic run: START, STOP, the one-second countdown of Timersec that
// takes a snap when it runs out, "No Delay on Start click" and the lamp
// clicks that swap the main window for the status window.
class AutoRun : public QObject {
    Q_OBJECT
public:
    explicit AutoRun(MainWindow &window);

public slots:
    void start();
    void stop();
    void tick();
    void lampClicked();

private:
    void takeSnap(double interval);

    MainWindow &m_window;
};

} // namespace pixlo
