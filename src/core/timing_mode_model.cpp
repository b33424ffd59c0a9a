/*
 * Keeps the timing settings and signals a change after storing it, so listeners read the new
 * value; setting an equal value is silent.
 */
#include "core/timing_mode_model.h"

#include "text/numeric_text.h"

namespace pixlo {

void TimingModeModel::setExact(bool exact) {
    if (m_mode.exact == exact)
        return;
    m_mode.exact = exact;
    emit exactChanged(exact);
}

void TimingModeModel::setCalibratedMinimum(const QString &seconds) {
    if (m_mode.calibratedMinimum == seconds)
        return;
    m_mode.calibratedMinimum = seconds;
    emit calibratedMinimumChanged(seconds);
}

void TimingModeModel::setCalibrationResult(double seconds) {
    setCalibratedMinimum(plainNumber(seconds));
    // Sent even when the minimum's text is unchanged, so a repeated calibration with the same
    // result is still announced.
    emit calibrated(seconds);
}

void TimingModeModel::setAddMode(bool add) {
    if (m_addMode == add)
        return;
    m_addMode = add;
    emit addModeChanged(add);
}

} // namespace pixlo
