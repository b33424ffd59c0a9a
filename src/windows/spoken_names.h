#pragma once

#include "core/run_state.h"

#include <QString>

namespace pixlo {

// What a screen reader says for the run lamp in each of its colours.
QString runLampName(RunLamp lamp);

// What a screen reader says for an Auto Event time's indicator ("Start time"
// or "Stop time").
QString armedTimeName(const QString &which, bool armed);

} // namespace pixlo
