#pragma once

class QWidget;

namespace pixlo {

// Puts a dialog over the middle of its parent window with an explicit
// position. Qt's own centring is only a suggestion the window manager may
// pass over: openbox put a dialog opened from a menu by mouse during a run
// at the screen's top-left corner about once in five. Wayland ignores the
// position and places the dialog itself.
void placeOverParent(QWidget &dialog);

} // namespace pixlo
