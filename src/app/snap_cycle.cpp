#include "app/snap_cycle.h"

#include "app/fixed_name_replace.h"
#include "app/message_presenter.h"
#include "app/post_snap_command.h"
#include "app/snap_destination.h"
#include "app/snap_files.h"
#include "core/run_display.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/timing_rules.h"
#include "text/clock.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

SnapCycle::SnapCycle(const Collaborators &with)
    : m_with(with), m_panel(m_with.panel), m_run(*m_with.panel.run),
      m_display(*m_with.panel.display), m_device(*with.device) {
    connect(&m_device, &CaptureDevice::readyToSnap, this, &SnapCycle::onReadyToSnap);
    connect(&m_device, &CaptureDevice::imageSnapped, this, &SnapCycle::onImageSnapped);
    connect(&m_device, &CaptureDevice::pictureReady, this, &SnapCycle::onPictureReady);
    connect(&m_device, &CaptureDevice::snapFailed, this, &SnapCycle::onSnapFailed);
    connect(&m_device, &CaptureDevice::saveFinished, this, &SnapCycle::onSaveFinished);
    connect(&m_device, &CaptureDevice::sourceNotice, this, [this](const QString &text) {
        m_with.messages->notify(QStringLiteral("Pixlo"), text);
    });
    connect(&m_run.saveTimer(), &QTimer::timeout, this, &SnapCycle::saveStep);
    showPreviewSize();
}

// The picture box's size, so that the device hands over pictures already
// scaled to it rather than the box rescaling each one while painting.
void SnapCycle::showPreviewSize() {
    QLabel *box = m_panel.PXP;
    m_device.setPreviewSize(box->contentsRect().size() * box->devicePixelRatioF());
}

void SnapCycle::onReadyToSnap() {
    m_run.setStatus(QStringLiteral("Ready to Snap"));
    m_panel.SNOFF->hide();
    m_panel.SNON->show();
}

void SnapCycle::onImageSnapped() {
    m_run.setStatus(QStringLiteral("Image Snapped"));
    m_panel.SNOFF->hide();
    m_panel.SNON->hide();
    m_panel.isnapped->show();
}

void SnapCycle::onPictureReady() {
    m_panel.PXP->setPixmap(QPixmap::fromImage(m_device.preview()));
    showPreviewSize();
    settleSnapDestination(*m_with.naming, *m_with.files, *m_with.messages, m_calibrationSnap);
    m_device.properties().saveFileType = m_with.files->typeText();
    m_device.properties().saveFileName =
        m_calibrationSnap ? m_with.files->testFileName() : m_with.files->snapFileName();
    armSave();
}

void SnapCycle::armSave() {
    m_panel.isnapped->hide();
    m_panel.SNOFF->hide();
    m_panel.SNON->hide();
    m_panel.isave->show();
    m_run.beginSave();
    m_run.saveTimer().start();
}

void SnapCycle::saveStep() {
    if (m_saving) {
        // The previous picture's disk work has not ended: this save follows.
        m_run.saveTimer().start();
        return;
    }
    m_run.setStatus(QStringLiteral("Saving Picture"));
    m_run.saveTimer().stop();
    m_savingCalibration = m_calibrationSnap;

    // A snap while the counter stands at its last number must not overwrite
    // the picture already saved under it.
    if (!m_savingCalibration && counterUsedUp(*m_with.naming, *m_with.files)) {
        finishSave(false, counterUsedUpNotice(*m_with.files, m_run.isRunActive()), true);
        return;
    }
    // The device syncs the file, puts it in place and syncs the directory
    // off this thread; the rest of the step runs once that has ended, and
    // the window stays locked until then.
    m_saving = true;
    m_savingName = m_device.properties().saveFileName;
    m_device.startSave();
}

void SnapCycle::onSaveFinished(bool saved, const QString &error) {
    if (!m_saving)
        return;
    m_saving = false;
    finishSave(saved, error, false);
}

void SnapCycle::finishSave(bool saved, const QString &saveError, bool counterExhausted) {
    const bool calibrationSnap = m_savingCalibration;
    FileNameDialog &naming = *m_with.naming;
    if (saved)
        m_run.setLastSnap(timeOfDayText(m_with.clock->timeOfDay()));

    if (saved && naming.isCounterMode())
        advanceCounter(calibrationSnap);
    else if (counterExhausted && m_run.isRunActive())
        emit runMustStop(); // every later save of the run would be refused as well
    emit snapEnded(true);
    m_display.unlockControls();

    bool skipAutoSave = false;
    if (saved && naming.isSameFilename() && !calibrationSnap)
        skipAutoSave = replaceFixedFile();
    if (!skipAutoSave && m_with.options->autoSave())
        emit autoSaveDue();

    if (saved)
        emit pictureSaved(m_savingName);
    else
        emit saveFailed(saveError);

    m_panel.isave->hide();
    m_panel.SNAPNOW->setEnabled(true);
    m_run.setStatus(QStringLiteral("Idle"));
    if (!saved)
        m_with.messages->notify(QStringLiteral("Pixlo"),
                                tr("The picture could not be saved:\r%1").arg(saveError));

    const bool commandStarted = !saved || m_with.postSnapCommand->runAfterSnap();
    if (commandStarted)
        emit snapNowPauseEnded();
    finishCycle(calibrationSnap);
}

void SnapCycle::onSnapFailed(const QString &reason) {
    // No picture: nothing is written, but the window must not stay locked and
    // an automatic run goes on at its next interval.
    m_run.saveTimer().stop();
    for (QLabel *lamp : {m_panel.SNOFF, m_panel.SNON, m_panel.isnapped, m_panel.isave})
        lamp->hide();
    emit snapEnded(false);
    m_display.unlockControls();
    m_run.setStatus(QStringLiteral("Snap failed"));
    m_with.messages->notify(QStringLiteral("Pixlo"),
                            tr("No picture could be taken:\r%1").arg(reason));
    emit snapNowPauseEnded();
    finishCycle(m_calibrationSnap);
}

void SnapCycle::finishCycle(bool calibrationSnap) {
    if (calibrationSnap)
        emit calibrationSnapEnded();
    // This cycle's grab has ended. A grab still in flight was begun by a
    // later snap while a message box of this cycle ran the timers behind it:
    // it owns the device now, and aborting it would drop its picture.
    if (!m_device.isSnapInFlight())
        m_device.abort();
}

void SnapCycle::advanceCounter(bool calibrationSnap) {
    FileNameDialog &naming = *m_with.naming;
    const CounterAdvance next =
        pixlo::advanceCounter(naming::composedFileName(naming.namingInForce()), !calibrationSnap);
    if (next.stopRun)
        emit runMustStop();
    // The naming in force, never text typed into the dialog; FILEN follows.
    naming.advanceCounter(next.counterText);
}

bool SnapCycle::replaceFixedFile() {
    const QString finalName = m_with.files->finalFileName();
    switch (replaceFixedName(m_with.files->temporaryFileName(), finalName)) {
    case ReplaceOutcome::Replaced:
        clearPendingReplace();
        break;
    case ReplaceOutcome::NothingToMove:
        break;
    case ReplaceOutcome::Pending:
        m_replacePending = true;
        m_panel.snd->show();
        return true;
    }
    m_device.properties().saveFileName = finalName;
    m_savingName = finalName;
    return false;
}

void SnapCycle::retryPendingReplace() {
    if (!m_replacePending)
        return;
    if (retryFixedNameReplace(m_with.files->temporaryFileName(), m_with.files->finalFileName())) {
        clearPendingReplace();
    } else {
        m_panel.snd->hide();
        m_panel.snd2->show();
    }
}

void SnapCycle::clearPendingReplace() {
    m_panel.snd->hide();
    m_replacePending = false;
    m_panel.snd2->hide();
}

} // namespace pixlo
