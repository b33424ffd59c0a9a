#pragma once

#include <QtGlobal>

#include <functional>

namespace pixlo {

// Takes the bytes of a file in order, a piece at a time, as an encoder makes
// them. False when it could not take them (it keeps its own reason): the
// encoder then stops and fails.
using ByteSink = std::function<bool(const char *data, qint64 size)>;

} // namespace pixlo
