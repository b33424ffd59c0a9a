#pragma once

#include "core/timing_rules.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pixlo {

class RunState;
class TimingModeModel;

// The interval dialog `inter`: the interval, the quick-set buttons, the two
// timing modes and the calibration's minimum interval. It is not modal and
// has no control box; it is only shown and hidden. OK sets the run's interval
// and its countdown timer's period. The radio buttons, Add Mode and calval
// show the timing mode model and edit it.
class IntervalDialog : public QDialog {
    Q_OBJECT
public:
    IntervalDialog(RunState &run, TimingModeModel &timing, QWidget *parent);
    ~IntervalDialog() override;

    TimingModeModel &timing() const { return m_timing; }

    // The hidden "done" flag, flipped when the calibration snap has ended;
    // every change ends the calibration (caltripdoneChanged).
    bool caltripdone() const { return m_caltripdone; }
    void setCaltripdone(bool checked);
    void flipCaltripdone() { setCaltripdone(!m_caltripdone); }

    // The three buttons a calibration disables while it runs.
    void setCalibrationButtonsEnabled(bool enabled);
    // The keyboard goes back to the dialog, on Calibrate, once a calibration
    // has ended: its message boxes belong to the main window, which takes the
    // focus as they close. That round trip is no return from another window:
    // seti keeps what was typed (or what the calibration raised it to).
    void returnAfterCalibration();

    QLineEdit *seti = nullptr;
    QPushButton *OK = nullptr, *CANCEL = nullptr;
    QPushButton *qt05 = nullptr, *qt15 = nullptr, *qt20 = nullptr, *qt30 = nullptr, *qt45 = nullptr,
                *qt60 = nullptr, *qt120 = nullptr, *qt300 = nullptr;
    QCheckBox *qtadd = nullptr;
    QRadioButton *snaptime1 = nullptr, *snaptime2 = nullptr;
    QPushButton *Command1 = nullptr;
    QLabel *calval = nullptr;

signals:
    void calibrateClicked();
    void caltripdoneChanged();

public slots:
    void okClicked();
    void cancelClicked();
    void quickSetClicked(double seconds);
    // Esc and a close request from the window system: CANCEL, while it is enabled.
    void reject() override;

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    void refillFromInterval();
    void showTimingMode();
    // A calibration's result: a typed interval below it is raised to it; OK
    // still has to apply it.
    void raiseToMinimum(double seconds);
    void focusMoved(QWidget *now);

    RunState &m_run;
    TimingModeModel &m_timing;
    bool m_caltripdone = false;
    bool m_calibrating = false; // between the buttons' disabling and enabling
    // The next activation refills seti: the focus was last in another window
    // of the program (not a message box, not another program).
    bool m_returnFromOtherWindow = false;
    // The next activation is the one returnAfterCalibration asked for.
    bool m_returnFromCalibration = false;
    // Watches the application's focus; cut before the dialog is torn down,
    // when hiding it moves the focus once more.
    QMetaObject::Connection m_focusWatch;
};

} // namespace pixlo
