#pragma once

#include <QString>

namespace pixlo {

// The program directory, where pixlo.ini, pixlo.lock, the log and the first
// pictures live: `given` (from -d / --directory) when not empty, else
// $PIXLO_HOME, else ~/Pixlo. A relative path is taken from the current
// directory. Both programs and the launcher follow this rule.
QString programDirectory(const QString &given);

// Makes the directory (and its parents) when missing and checks that it is a
// directory this user may write in. On failure, `error` says why in a few
// words ("Permission denied", "not a directory").
bool prepareProgramDirectory(const QString &directory, QString *error);

} // namespace pixlo
