#pragma once

#include <QString>

namespace pixlo {

// A text made for a message box (lines joined by CR, CR LF or LF) as one line
// for a log or standard error: each line break becomes a space, and runs of
// white space one.
QString oneLine(QString text);

} // namespace pixlo
