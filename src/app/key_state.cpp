#include "app/key_state.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace pixlo {

bool isKeyDownOnKeyboard(quint32 nativeScanCode) {
    if (nativeScanCode == 0 || nativeScanCode > 255 ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // A connection of its own to the same display: the key map is the
    // server's, whoever asks. Opened at the first question, kept to the end.
    static xcb_connection_t *const connection = [] {
        xcb_connection_t *opened = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(opened)) {
            xcb_disconnect(opened);
            return static_cast<xcb_connection_t *>(nullptr);
        }
        return opened;
    }();
    if (!connection)
        return false;
    xcb_query_keymap_reply_t *reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return false;
    const bool down = (reply->keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1;
    std::free(reply);
    return down;
}

} // namespace pixlo
