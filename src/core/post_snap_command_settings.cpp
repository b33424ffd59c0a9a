/*
 * Stores the command line before signalling, so slots calling isSet() see the new text.
 */
#include "core/post_snap_command_settings.h"

namespace pixlo {

void PostSnapCommandSettings::setCommandLine(const QString &commandLine) {
    if (m_commandLine == commandLine)
        return;
    m_commandLine = commandLine;
    emit commandLineChanged(commandLine);
}

} // namespace pixlo
