#include "core/snap_controller.h"

#include "core/file_name_rules.h"
#include "core/fixed_name_replace.h"
#include "core/naming_model.h"
#include "core/notices.h"
#include "core/output_options.h"
#include "core/run_display.h"
#include "core/run_state.h"
#include "core/snap_destination.h"
#include "core/snap_files.h"
#include "core/storage_guard_reporter.h"
#include "core/timing_rules.h"
#include "device/capture_device.h"
#include "text/clock.h"

#include <QTimer>

namespace pixlo {

SnapController::SnapController(const Collaborators &with)
    : m_with(with), m_run(*with.run), m_display(*with.display), m_device(*with.device) {
    connect(&m_device, &CaptureDevice::readyToSnap, this, &SnapController::onReadyToSnap);
    connect(&m_device, &CaptureDevice::imageSnapped, this, &SnapController::onImageSnapped);
    connect(&m_device, &CaptureDevice::pictureReady, this, &SnapController::onPictureReady);
    connect(&m_device, &CaptureDevice::snapFailed, this, &SnapController::onSnapFailed);
    connect(&m_device, &CaptureDevice::saveFinished, this, &SnapController::onSaveFinished);
    connect(&m_device, &CaptureDevice::sourceNotice, this,
            [this](const QString &text) { m_with.notices->notify(QStringLiteral("Pixlo"), text); });
    connect(&m_run.saveTimer(), &QTimer::timeout, this, &SnapController::saveStep);
}

SaveRequest SnapController::saveRequest() const {
    SaveRequest request;
    request.fileName =
        m_calibrationSnap ? m_with.files->testFileName() : m_with.files->snapFileName();
    request.type = m_with.output->pictureType();
    request.jpegQuality = m_with.output->jpegQuality();
    return request;
}

void SnapController::onReadyToSnap() {
    m_run.setStatus(QStringLiteral("Ready to Snap"));
    m_run.setSnapLamp(SnapLamp::On);
}

void SnapController::onImageSnapped() {
    m_run.setStatus(QStringLiteral("Image Snapped"));
    m_run.setSnapLamp(SnapLamp::Snapped);
}

void SnapController::onPictureReady() {
    emit previewReady(m_device.preview());
    m_pictureTime = m_with.files->now();
    settleSnapDestination(*m_with.naming, *m_with.files, *m_with.notices, m_calibrationSnap);
    // The destination as it stands now that the picture is in.
    m_saveRequest = saveRequest();
    armSave();
}

void SnapController::armSave() {
    m_run.setSnapLamp(SnapLamp::Saving);
    m_run.beginSave();
    m_run.saveTimer().start();
}

void SnapController::saveStep() {
    if (m_saving) {
        // The previous picture's disk work has not ended: this save follows.
        m_run.saveTimer().start();
        return;
    }
    m_run.setStatus(QStringLiteral("Saving Picture"));
    m_run.saveTimer().stop();
    m_savingCalibration = m_calibrationSnap;
    m_savingDateTime = !m_savingCalibration && m_with.naming->isDateTimeMode();

    // A snap while the counter stands at its last number must not overwrite
    // the picture already saved under it.
    if (!m_savingCalibration && counterUsedUp(*m_with.naming, *m_with.files)) {
        finishSave(false, counterUsedUpNotice(*m_with.files, m_run.isRunActive()), true);
        return;
    }
    // A date and time name is decided here, once the previous picture is
    // on the disk: a name taken by then (two pictures in one second) gets
    // a suffix, and no picture is replaced.
    if (m_savingDateTime) {
        QString error;
        const QString name = m_with.files->dateTimeFileName(m_pictureTime, &error);
        if (name.isEmpty()) {
            finishSave(false, error, false);
            return;
        }
        m_saveRequest.fileName = name;
    }
    // The device syncs the file, puts it in place and syncs the directory
    // off this thread; the rest of the step runs once that has ended, and
    // the controls stay locked until then.
    m_saving = true;
    m_savingName = m_saveRequest.fileName;
    m_device.startSave(m_saveRequest);
}

void SnapController::onSaveFinished(bool saved, const QString &error) {
    if (!m_saving)
        return;
    m_saving = false;
    finishSave(saved, error, false);
}

void SnapController::finishSave(bool saved, const QString &saveError, bool counterExhausted) {
    const bool calibrationSnap = m_savingCalibration;
    NamingModel &naming = *m_with.naming;
    if (saved)
        m_run.setLastSnap(timeOfDayText(m_with.clock->timeOfDay()));

    const bool dateTimeName = m_savingDateTime;
    if (saved && naming.isCounterMode() && !dateTimeName)
        advanceCounter(calibrationSnap);
    else if (counterExhausted && m_run.isRunActive())
        emit runMustStop(); // every later save of the run would be refused as well
    emit snapEnded(true);
    m_display.unlockControls();

    bool skipAutoSave = false;
    if (saved && !naming.isCounterMode() && !calibrationSnap && !dateTimeName)
        skipAutoSave = replaceFixedFile();
    if (!skipAutoSave && m_with.autoSave && m_with.autoSave())
        emit autoSaveDue();

    // A full volume's refusals are told once, not at every snap.
    const bool report = !m_with.storageGuard || m_with.storageGuard->shouldReport(saved, saveError);
    if (saved)
        emit pictureSaved(m_savingName);
    else if (report)
        emit saveFailed(saveError);

    m_run.setSnapLamp(SnapLamp::None);
    emit saveStepFinished();
    m_run.setStatus(QStringLiteral("Idle"));
    if (!saved && report)
        m_with.notices->notify(QStringLiteral("Pixlo"),
                               tr("The picture could not be saved:\r%1").arg(saveError));

    const bool commandStarted =
        !saved || !m_with.runPostSnapCommand || m_with.runPostSnapCommand(m_savingName);
    if (commandStarted)
        emit snapNowPauseEnded();
    finishSnap(calibrationSnap);
}

void SnapController::onSnapFailed(const QString &reason) {
    // No picture: nothing is written, but the controls must not stay locked
    // and an automatic run goes on at its next interval.
    m_run.saveTimer().stop();
    m_run.setSnapLamp(SnapLamp::None);
    emit snapEnded(false);
    m_display.unlockControls();
    m_run.setStatus(QStringLiteral("Snap failed"));
    m_with.notices->notify(QStringLiteral("Pixlo"),
                           tr("No picture could be taken:\r%1").arg(reason));
    emit snapNowPauseEnded();
    finishSnap(m_calibrationSnap);
}

void SnapController::finishSnap(bool calibrationSnap) {
    if (calibrationSnap)
        emit calibrationSnapEnded();
    // This snap's grab has ended. A grab still in flight was begun by a
    // later snap while a message box of this one ran the timers behind it:
    // it owns the device now, and aborting it would drop its picture.
    if (!m_device.isSnapInFlight())
        m_device.abort();
}

void SnapController::advanceCounter(bool calibrationSnap) {
    NamingModel &naming = *m_with.naming;
    const CounterAdvance next = pixlo::advanceCounter(naming.composedFileName(), !calibrationSnap);
    if (next.stopRun)
        emit runMustStop();
    naming.advanceCounter(next.counterText);
}

bool SnapController::replaceFixedFile() {
    const QString finalName = m_with.files->finalFileName();
    switch (replaceFixedName(m_with.files->temporaryFileName(), finalName)) {
    case ReplaceOutcome::Replaced:
        clearPendingReplace();
        break;
    case ReplaceOutcome::NothingToMove:
        break;
    case ReplaceOutcome::Pending:
        m_replacePending = true;
        m_run.setReplaceLamp(ReplaceLamp::Pending);
        return true;
    }
    m_savingName = finalName;
    return false;
}

void SnapController::retryPendingReplace() {
    if (!m_replacePending)
        return;
    if (retryFixedNameReplace(m_with.files->temporaryFileName(), m_with.files->finalFileName()))
        clearPendingReplace();
    else
        m_run.setReplaceLamp(ReplaceLamp::Retried);
}

void SnapController::clearPendingReplace() {
    m_replacePending = false;
    m_run.setReplaceLamp(ReplaceLamp::None);
}

} // namespace pixlo
