/*
 * Opens its own connection to the X server, asks the root window to report map events, and matches
 * each newly mapped window to a process id. The constructor sets up connection, root and atom in
 * turn and stops at the first failure, leaving the later fields zero, which isWatching() then
 * reports. Call drain() before the process starts and waitForWindow() after, since both take
 * events from the same queue.
 */
#include "window_watch.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace pixlo::bench {

struct WindowWatch::Connection {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = 0;

    ~Connection() {
        if (connection)
            xcb_disconnect(connection);
    }

    // Returns -1 when the window has no usable property or is already gone: the failed request
    // then gives a null reply, which free() accepts.
    qint64 pidOf(xcb_window_t window) const {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        qint64 pid = -1;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            quint32 value = 0;
            std::memcpy(&value, xcb_get_property_value(reply), 4);
            pid = value;
        }
        std::free(reply);
        return pid;
    }

    // The window itself, or one of its children (a window manager's frame
    // holds the program's window).
    bool belongsTo(xcb_window_t window, qint64 pid) const {
        if (pidOf(window) == pid)
            return true;
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        bool found = false;
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                found = pidOf(children[i]) == pid;
        }
        std::free(tree);
        return found;
    }
};

WindowWatch::WindowWatch() : m_x(std::make_unique<Connection>()) {
    int screenNumber = 0;
    m_x->connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, so the pointer stays set and ~Connection
    // releases it.
    if (xcb_connection_has_error(m_x->connection))
        return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_x->connection));
    // Steps to the display's default screen: for ":0.1" screenNumber is 1, so one step is taken.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    m_x->root = screens.data->root;
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        m_x->connection, xcb_intern_atom(m_x->connection, 0, sizeof name - 1, name), nullptr);
    if (atom)
        m_x->pidAtom = atom->atom;
    std::free(atom);
    // This mask reports only direct children of the root, so under a reparenting window manager
    // the frame is what appears, hence the child search in belongsTo().
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_x->connection, m_x->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_x->connection);
}

// Defined here because unique_ptr needs the complete Connection type to delete it.
WindowWatch::~WindowWatch() = default;

bool WindowWatch::isWatching() const {
    return m_x->connection && !xcb_connection_has_error(m_x->connection) && m_x->root &&
           m_x->pidAtom;
}

void WindowWatch::drain() {
    if (!isWatching())
        return;
    std::free(xcb_get_input_focus_reply(m_x->connection, xcb_get_input_focus(m_x->connection),
                                        nullptr)); // every earlier event is in by now
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x->connection))
        std::free(event);
}

bool WindowWatch::waitForWindow(qint64 pid, int timeoutMs) {
    if (!isWatching())
        return false;
    QElapsedTimer timer;
    timer.start();
    pollfd fd{xcb_get_file_descriptor(m_x->connection), POLLIN, 0};
    while (timer.elapsed() < timeoutMs) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_x->connection)) {
            // The top bit marks an event sent by another client: 147 & 0x7f is 19, XCB_MAP_NOTIFY.
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (mapped && m_x->belongsTo(window, pid))
                return true;
        }
        if (xcb_connection_has_error(m_x->connection))
            return false;
        // Sleeps only once xcb's queue is empty, because the replies read in belongsTo() can bring
        // events in with them. The 50 ms limit lets the loop recheck its deadline.
        poll(&fd, 1, 50);
    }
    return false;
}

} // namespace pixlo::bench
