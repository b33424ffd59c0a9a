#include "app/key_state.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace pixlo {

bool isKeyDownOnKeyboard(quint32 nativeScanCode) {
    if (nativeScanCode == 0 || nativeScanCode > 255)
        return false;
    // Asked on Qt's own connection, to the display Qt opened (-display
    // included); on any other platform (Wayland, where Qt marks its own
    // repeats) there is nothing to ask and no X connection is made.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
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
