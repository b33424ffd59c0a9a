#pragma once

#include <QtGlobal>

#include <memory>

namespace pixlo::bench {

// Sees a process's first window mapped on the X server of $DISPLAY the moment
// the server maps it: the root window's SubstructureNotify events, read from
// the connection as they come. Asking the server from a new process every few
// milliseconds (xdotool) costs the starting program CPU on a small machine
// and is late by the asking's own time.
class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    // Whether the X server answered and the events are selected.
    bool isWatching() const;
    // Forgets the events of earlier processes; call before starting one.
    void drain();
    // Waits until a top-level window of the process `pid` (its _NET_WM_PID,
    // or that of a child of a window manager's frame) is mapped, at most
    // timeoutMs; whether it was.
    bool waitForWindow(qint64 pid, int timeoutMs);

private:
    struct Connection;
    std::unique_ptr<Connection> m_x;
};

} // namespace pixlo::bench
