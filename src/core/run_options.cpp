/*
 * Setters for three switches; each returns early on an equal value, which ends the echo from a
 * control wired both ways.
 */
#include "core/run_options.h"

namespace pixlo {

void RunOptions::setAutoSave(bool on) {
    if (m_autoSave == on)
        return;
    // Set before emitting, so autoSave() already matches the signal.
    m_autoSave = on;
    emit autoSaveChanged(on);
}

void RunOptions::setNoDelayOnStart(bool on) {
    if (m_noDelayOnStart == on)
        return;
    m_noDelayOnStart = on;
    emit noDelayOnStartChanged(on);
}

void RunOptions::setSnapNowKeepsRun(bool keep) {
    if (m_snapNowKeepsRun == keep)
        return;
    m_snapNowKeepsRun = keep;
    emit snapNowKeepsRunChanged(keep);
}

} // namespace pixlo
