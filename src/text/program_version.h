#pragma once

#include <QString>

namespace pixlo {

// The version as the About box shows it and the settings file's header
// records it.
inline QString programVersionCaption() {
    return QStringLiteral("version 2.08");
}

// The program's version, as the About box shows it without the word "version"
// and both programs print it for --version.
QString programVersion();

} // namespace pixlo
