#pragma once

#include "core/timing_mode.h"

#include <QObject>
#include <QString>

namespace pixlo {

// The timing mode in force, the calibrated minimum and the quick-set buttons'
// Add Mode. The interval dialog shows and edits it, the calibration writes
// its result here, and the automatic run reads it.
class TimingModeModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stays at one address for the model's life: the automatic run keeps it.
    const TimingMode &value() const { return m_mode; }

    bool isExact() const { return m_mode.exact; }
    void setExact(bool exact);

    QString calibratedMinimum() const { return m_mode.calibratedMinimum; }
    void setCalibratedMinimum(const QString &seconds);
    // A calibration has measured `seconds`: the minimum becomes its text,
    // and calibrated() tells the dialog, which raises a smaller interval.
    void setCalibrationResult(double seconds);

    bool isAddMode() const { return m_addMode; }
    void setAddMode(bool add);

signals:
    void exactChanged(bool exact);
    void calibratedMinimumChanged(const QString &seconds);
    void calibrated(double seconds);
    void addModeChanged(bool add);

private:
    TimingMode m_mode;
    bool m_addMode = true;
};

} // namespace pixlo
