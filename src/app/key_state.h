#pragma once

#include <QtGlobal>

namespace pixlo {

// Whether the key of an X key code is down on the keyboard right now, as the
// X server sees it. A held key's automatic repeat sends release and press
// pairs; Qt marks them as repeats only when the press is already queued as
// the release is handled, which a busy program misses. The server's key map
// tells a repeat from a real release. False where the server cannot be
// asked (another platform, no key code): the release is then a real one.
bool isKeyDownOnKeyboard(quint32 nativeScanCode);

} // namespace pixlo
