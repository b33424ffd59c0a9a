#pragma once

class QPushButton;

namespace pixlo {

// Enter or Return typed while button has the focus clicks it (at the key's
// release, as Space does), as a focused button answers Enter on the desktops
// users know. Buttons that are no window's default button (autoDefault off)
// get nothing from Qt for these keys, so a keyboard user who had tabbed to
// OK or STOP pressed Enter in vain. Focus elsewhere still leaves Enter to
// its control: this makes no button the default.
void clickOnEnter(QPushButton *button);

} // namespace pixlo
