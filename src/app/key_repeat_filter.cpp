/*
 * Drops a key release while the keyboard still reports that key down, and lets other events
 * through.
 */
#include "app/key_repeat_filter.h"

#include "app/key_state.h"

#include <QKeyEvent>

namespace pixlo {

KeyRepeatFilter::KeyRepeatFilter() : isKeyStillDown(isKeyDownOnKeyboard) {}

bool KeyRepeatFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        // Short-circuits: releases Qt already marked pass without the round trip to the X server.
        if (!key->isAutoRepeat() && isKeyStillDown(key->nativeScanCode()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pixlo
