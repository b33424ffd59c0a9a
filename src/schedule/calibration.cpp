/*
 * Measures how long one test snap takes and makes that time the minimum interval of the exact
 * timing mode. The work is split over signals and flags: calibrate() asks the user, notes the
 * start time and requests the snap, caltripChanged() takes it or reports its end, and
 * calibrationDone() judges the outcome by the test file. m_startedAt carries the start time from
 * the first step to the last. The dialog's buttons stay disabled in between, and both ways out of
 * calibrationDone() enable them again.
 */
#include "schedule/calibration.h"

#include "windows/message_presenter.h"
#include "windows/run_buttons.h"
#include "core/output_options.h"
#include "core/run_display.h"
#include "core/run_state.h"
#include "core/snap_controller.h"
#include "core/snap_files.h"
#include "core/timing_mode_model.h"
#include "core/timing_rules.h"
#include "device/capture_device.h"
#include "schedule/interval_dialog.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

namespace {

const QString kCalibrateTitle = QStringLiteral("PIXLO Calibrate");

// Each line ends with a carriage return; a second one makes an empty line.
const QString kCalibrateText =
    QStringLiteral("To use the 'Exact' timing mode, you must calibrate PIXLO\r"
                   "to your machine speed and selected snap size to prevent 'overlapping'\r\r"
                   "Calibrate will take a TEST SNAP.  Then record the time, and\r"
                   "set that as the minimum time between snaps\r\r"
                   "You should repeat this when you change Snap Size or a\r"
                   "change that effects the speed of you hardware.\r");

// The path goes in through the one arg() call and the rest is joined with +, so a percent sign in
// the path is not taken for a place marker.
QString resultText(const QString &seconds, const QString &snapSize, const QString &fileType,
                   bool testFileDeleted, const QString &testFile) {
    const QString deletion =
        testFileDeleted
            ? QStringLiteral("The temporary snap test file has been deleted.")
            : QStringLiteral("The temporary snap test file %1 could not be deleted.").arg(testFile);
    return QStringLiteral("Calibrate is finished.\r\r") + deletion +
           QStringLiteral("\r\rMinimum interval time for current setup is: ") + seconds +
           QStringLiteral(" seconds.\rbased on ") + snapSize + QStringLiteral(" images and ") +
           fileType + QStringLiteral(" file format.\r");
}

} // namespace

// m_panel must refer to the copy in m_with, not to the parameter, which may be gone after
// construction. The panel's display and the dialog are dereferenced here, so neither may be null.
Calibration::Calibration(const Collaborators &with)
    : m_with(with), m_panel(m_with.panel), m_display(*m_with.panel.display),
      m_dialog(*with.dialog) {}

void Calibration::calibrate() {
    const QMessageBox::StandardButton answer =
        m_with.messages->ask(QMessageBox::Warning, kCalibrateTitle, kCalibrateText,
                             QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    // Any answer but OK leaves the exact mode switched off, since it needs a calibrated minimum.
    if (answer != QMessageBox::Ok) {
        m_with.timing->setExact(false);
        returnToDialog();
        return;
    }
    m_dialog.setCalibrationButtonsEnabled(false);

    // A test file left from an earlier run must not pass for this snap's
    // picture when the save fails: the end of the calibration judges by it.
    QFile::remove(m_with.files->testFileName());

    // The time is taken before the signal, because directly connected slots run inside the emit.
    // Preparing the device therefore counts as part of the measured time.
    m_startedAt = m_with.clock->secondsSinceMidnight();
    emit calibrationSnapRequested();
}

// The end is reported by flipping the flag, not by setting it: setCaltripdone() ignores an
// unchanged value, so a second calibration that set true again would never reach
// calibrationDone().
void Calibration::caltripChanged(bool caltrip) {
    if (caltrip)
        takeCalibrationSnap();
    else
        m_dialog.flipCaltripdone();
}

void Calibration::takeCalibrationSnap() {
    m_with.device->abort();
    RunState &run = *m_panel.run;
    run.setStatus(QStringLiteral("CAL (turn on)"));
    run.setReplaceLamp(ReplaceLamp::None);
    run.setSnapLamp(SnapLamp::Off);

    // Any automatic run stops here.
    run.setLamp(RunLamp::Red);
    run.countdownTimer().stop();
    run.setCountdown(QString());
    m_display.setNamingEnabled(false); // only STOP enables it again
    m_panel.buttons->setRunButtonsEnabled(false);

    m_with.device->prepareToSnap();
    run.setStatus(QStringLiteral("CAL: Snap Now!"));
    m_panel.SNAPNOW->setEnabled(false);
    emit pendingReplaceDropped();
    run.beginSnap();
    m_display.lockControls();
    // Set once more after beginSnap() and lockControls(), so that the snap goes out with the red
    // lamp on and the countdown stopped.
    run.setLamp(RunLamp::Red);
    run.countdownTimer().stop();

    // At once, without waiting for ReadyToSnap.
    m_with.device->snap(m_with.snaps->saveRequest());
}

void Calibration::calibrationDone() {
    const QString testFile = m_with.files->testFileName();

    if (!QFileInfo(testFile).isFile()) {
        // The snap or its save failed: there is nothing to measure, and a
        // result would set a minimum the exact mode cannot keep.
        m_with.messages->ask(QMessageBox::Warning, kCalibrateTitle,
                             QStringLiteral("Calibrate failed: no test picture was saved.\r\r"
                                            "The minimum interval is unchanged.\r"),
                             QMessageBox::Ok, QMessageBox::Ok);
        // The buttons are enabled first, because returnToDialog() puts the focus on Calibrate and
        // a disabled widget does not take it.
        m_dialog.setCalibrationButtonsEnabled(true);
        returnToDialog();
        return;
    }

    const bool deleted = QFile::remove(testFile);
    // The end time is read before the result box opens, so the time the user spends reading it is
    // not measured.
    const double seconds = calibrationSeconds(m_startedAt, m_with.clock->secondsSinceMidnight());
    // The dialog raises a smaller typed interval to the new minimum.
    m_with.timing->setCalibrationResult(seconds);
    // Read back from the model, so that the message shows the same text as the dialog's calval
    // label.
    const QString secondsText = m_with.timing->calibratedMinimum();
    m_with.messages->ask(QMessageBox::Information, QStringLiteral("PIXLO Calibrate Done"),
                         resultText(secondsText, QLatin1String(m_with.output->snapSize().caption),
                                    m_with.files->typeText(), deleted, testFile),
                         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);

    m_dialog.setCalibrationButtonsEnabled(true);
    returnToDialog();
}

void Calibration::returnToDialog() {
    m_dialog.returnAfterCalibration();
}

} // namespace pixlo
