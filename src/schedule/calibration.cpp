#include "schedule/calibration.h"

#include "app/main_window.h"
#include "app/message_presenter.h"
#include "device/capture_device.h"
#include "schedule/interval_dialog.h"
#include "schedule/timing_rules.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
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

Calibration::Calibration(MainWindow &window) : QObject(&window), m_window(window) {}

void Calibration::calibrate() {
    IntervalDialog &dialog = m_window.intervalDialog();
    const QMessageBox::StandardButton answer =
        m_window.messages().ask(QMessageBox::Warning, kCalibrateTitle, kCalibrateText,
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok) {
        dialog.setExactMode(false);
        return;
    }
    dialog.setCalibrationButtonsEnabled(false);

    // A test file left from an earlier run must not pass for this snap's
    // picture when the save fails: the end of the calibration judges by it.
    QFile::remove(m_window.testFileName());

    dialog.calTimersec = m_window.clock().secondsSinceMidnight();
    m_window.device().properties().saveFileName = m_window.testFileName();
    m_window.setCaltrip(true);
}

void Calibration::caltripChanged() {
    if (m_window.caltrip())
        takeCalibrationSnap();
    else
        m_window.intervalDialog().flipCaltripdone();
}

void Calibration::takeCalibrationSnap() {
    CaptureDevice &device = m_window.device();
    device.abort();
    m_window.setStatus(QStringLiteral("CAL (turn on)"));
    m_window.snd->hide();
    m_window.snd2->hide();
    m_window.SNOFF->show();

    // Any automatic run stops here.
    m_window.setRunLamp(RunLamp::Red);
    m_window.Timersec->stop();
    m_window.tonext->clear();
    m_window.MNU_SETNAME->setEnabled(false); // only STOP enables it again
    m_window.STARTEVENT->setEnabled(false);
    m_window.STOPEVENT->setEnabled(false);

    device.properties().saveFileName = m_window.testFileName();
    device.prepareToSnap();
    m_window.setStatus(QStringLiteral("CAL: Snap Now!"));
    m_window.SNAPNOW->setEnabled(false);
    m_window.clearPendingReplace();
    m_window.lockControls();
    m_window.setRunLamp(RunLamp::Red);
    m_window.Timersec->stop();

    // At once, without waiting for ReadyToSnap.
    device.snap();
}

void Calibration::calibrationDone() {
    IntervalDialog &dialog = m_window.intervalDialog();
    const QString testFile = m_window.testFileName();

    if (!QFileInfo(testFile).isFile()) {
        // The snap or its save failed: there is nothing to measure, and a
        // result would set a minimum the exact mode cannot keep.
        m_window.messages().ask(QMessageBox::Warning, kCalibrateTitle,
                                QStringLiteral("Calibrate failed: no test picture was saved.\r\r"
                                               "The minimum interval is unchanged.\r"),
                                QMessageBox::Ok, QMessageBox::Ok);
        dialog.setCalibrationButtonsEnabled(true);
        return;
    }

    const bool deleted = QFile::remove(testFile);
    const double seconds =
        calibrationSeconds(dialog.calTimersec, m_window.clock().secondsSinceMidnight());
    const QString secondsText = plainNumber(seconds);
    dialog.setCalvalText(secondsText);
    m_window.messages().ask(QMessageBox::Information, QStringLiteral("PIXLO Calibrate Done"),
                            resultText(secondsText, m_window.SSIZE->text(),
                                       m_window.SAVETYPE->text(), deleted, testFile),
                            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);

    // The typed interval is raised to the minimum; OK still has to apply it.
    if (numericValue(dialog.seti->text()) < seconds)
        dialog.seti->setText(plainNumber(numericValue(dialog.calvalText())));
    dialog.setCalibrationButtonsEnabled(true);
}

} // namespace pixlo
