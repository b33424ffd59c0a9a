/*
 * Holds four source settings, each setter returning early on an equal value, so that views which
 * write back what they are told cause no endless round of signals.
 */
#include "core/source_options_model.h"

namespace pixlo {

void SourceOptionsModel::setStillVideo(bool still) {
    if (m_stillVideo == still)
        return;
    // Stored before the signal, so a slot reading the model sees the new value.
    m_stillVideo = still;
    emit stillVideoChanged(still);
}

void SourceOptionsModel::setCameraInput(bool camera) {
    if (m_cameraInput == camera)
        return;
    m_cameraInput = camera;
    emit cameraInputChanged(camera);
}

void SourceOptionsModel::setColourMode(bool colour) {
    if (m_colourMode == colour)
        return;
    m_colourMode = colour;
    emit colourModeChanged(colour);
}

void SourceOptionsModel::setNoMonitor(bool none) {
    if (m_noMonitor == none)
        return;
    m_noMonitor = none;
    emit noMonitorChanged(none);
}

} // namespace pixlo
