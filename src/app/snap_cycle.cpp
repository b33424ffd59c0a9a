#include "app/snap_cycle.h"

#include "app/fixed_name_replace.h"
#include "app/main_window.h"
#include "app/message_presenter.h"
#include "app/post_snap_command.h"
#include "app/snap_destination.h"
#include "device/capture_device.h"
#include "options/file_name_dialog.h"
#include "schedule/auto_run.h"
#include "schedule/interval_dialog.h"
#include "schedule/snap_timing.h"
#include "schedule/timing_rules.h"
#include "settings/settings_store.h"
#include "text/clock.h"
#include "text/numeric_text.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

SnapCycle::SnapCycle(MainWindow &window, SnapTiming &timing)
    : QObject(&window), m_window(window), m_timing(timing) {
    CaptureDevice &device = window.device();
    connect(&device, &CaptureDevice::readyToSnap, this, &SnapCycle::onReadyToSnap);
    connect(&device, &CaptureDevice::imageSnapped, this, &SnapCycle::onImageSnapped);
    connect(&device, &CaptureDevice::pictureReady, this, &SnapCycle::onPictureReady);
    connect(&device, &CaptureDevice::snapFailed, this, &SnapCycle::onSnapFailed);
    connect(&device, &CaptureDevice::sourceNotice, this, [this](const QString &text) {
        m_window.messages().notify(QStringLiteral("Pixlo"), text);
    });
    connect(window.sdelay, &QTimer::timeout, this, &SnapCycle::saveStep);
    connect(window.MNU_CLIP, &QAction::triggered, this, &SnapCycle::copyToClipboard);
}

void SnapCycle::onReadyToSnap() {
    m_window.setStatus(QStringLiteral("Ready to Snap"));
    m_window.SNOFF->hide();
    m_window.SNON->show();
}

void SnapCycle::onImageSnapped() {
    m_window.setStatus(QStringLiteral("Image Snapped"));
    m_window.SNOFF->hide();
    m_window.SNON->hide();
    m_window.isnapped->show();
}

void SnapCycle::onPictureReady() {
    CaptureDevice &device = m_window.device();
    QLabel *box = m_window.PXP;
    device.setPreviewSize(box->contentsRect().size() * box->devicePixelRatioF());
    box->setPixmap(QPixmap::fromImage(device.preview()));
    settleSnapDestination(m_window);
    device.properties().saveFileType = m_window.SAVETYPE->text();
    device.properties().saveFileName =
        m_window.caltrip() ? m_window.testFileName() : m_window.snapFileName();
    m_window.toggleDoSave();
}

void SnapCycle::armSave() {
    m_window.isnapped->hide();
    m_window.SNOFF->hide();
    m_window.SNON->hide();
    m_window.isave->show();
    m_window.sdelay->start();
}

void SnapCycle::saveStep() {
    m_window.setStatus(QStringLiteral("Saving Picture"));
    m_window.sdelay->stop();
    const bool calibrationSnap = m_window.caltrip();
    CaptureDevice &device = m_window.device();
    FileNameDialog &naming = m_window.fileNameDialog();

    // A snap while the counter stands at its last number must not overwrite
    // the picture already saved under it.
    QString saveError;
    bool saved = false;
    const bool counterExhausted = !calibrationSnap && counterUsedUp(m_window);
    if (counterExhausted) {
        saveError = counterUsedUpNotice(m_window, m_window.isRunActive());
    } else {
        saved = device.savePicture(&saveError);
    }
    if (saved)
        m_window.LASTSNAP->setText(timeOfDayText(m_window.clock().timeOfDay()));

    if (m_window.isRunActive())
        m_window.setRunLamp(RunLamp::Yellow);
    if (saved && naming.isCounterMode())
        advanceCounter(calibrationSnap);
    else if (counterExhausted && m_window.isRunActive())
        m_window.autoRun().stop(); // every later save of the run would be refused as well
    if (m_window.intervalDialog().isExactMode())
        applyExactTiming();
    if (m_window.isRunActive())
        m_window.Timersec->start();
    m_window.unlockControls();

    bool skipAutoSave = false;
    if (saved && naming.isSameFilename() && !calibrationSnap)
        skipAutoSave = replaceFixedFile();
    if (!skipAutoSave && m_window.ae_autosave->isChecked())
        m_window.settingsStore().saveSettings(SaveReport::Notify);

    m_window.isave->hide();
    m_window.SNAPNOW->setEnabled(true);
    m_window.setStatus(QStringLiteral("Idle"));
    if (!saved)
        m_window.messages().notify(QStringLiteral("Pixlo"),
                                   tr("The picture could not be saved:\r%1").arg(saveError));

    const bool commandStarted = !saved || m_window.postSnapCommand().runAfterSnap();
    if (commandStarted)
        applySnapNowDelay();
    finishCycle(calibrationSnap);
}

void SnapCycle::onSnapFailed(const QString &reason) {
    // No picture: nothing is written, but the window must not stay locked and
    // an automatic run goes on at its next interval.
    m_window.sdelay->stop();
    for (QLabel *lamp : {m_window.SNOFF, m_window.SNON, m_window.isnapped, m_window.isave})
        lamp->hide();
    if (m_window.isRunActive()) {
        m_window.setRunLamp(RunLamp::Yellow);
        m_window.Timersec->start();
    }
    m_window.unlockControls();
    m_window.setStatus(QStringLiteral("Snap failed"));
    m_window.messages().notify(QStringLiteral("Pixlo"),
                               tr("No picture could be taken:\r%1").arg(reason));
    applySnapNowDelay();
    finishCycle(m_window.caltrip());
}

void SnapCycle::finishCycle(bool calibrationSnap) {
    if (calibrationSnap)
        m_window.setCaltrip(false);
    // This cycle's grab has ended. A grab still in flight was begun by a
    // later snap while a message box of this cycle ran the timers behind it:
    // it owns the device now, and aborting it would drop its picture.
    CaptureDevice &device = m_window.device();
    if (!device.isSnapInFlight())
        device.abort();
}

bool SnapCycle::advanceCounter(bool calibrationSnap) {
    FileNameDialog &naming = m_window.fileNameDialog();
    const CounterAdvance next =
        pixlo::advanceCounter(naming::composedFileName(naming.namingInForce()), !calibrationSnap);
    if (next.stopRun)
        m_window.autoRun().stop();
    // The naming in force, never text typed into the dialog; FILEN follows.
    naming.advanceCounter(next.counterText);
    return next.stopRun;
}

void SnapCycle::applyExactTiming() {
    IntervalDialog &dialog = m_window.intervalDialog();
    m_window.tonext->setText(exactTimingCountdown(
        numericValue(m_window.tonext->text()), m_timing.qsa,
        m_window.clock().secondsSinceMidnight(), numericValue(m_window.interval->text()),
        numericValue(dialog.calvalText())));
}

void SnapCycle::applySnapNowDelay() {
    if (m_timing.snapnowtime == 0 || !m_window.isRunActive())
        return;
    m_window.tonext->setText(snapNowCountdown(numericValue(m_window.tonext->text()),
                                              m_timing.snapnowtime,
                                              m_window.clock().secondsSinceMidnight()));
    m_timing.snapnowtime = 0;
}

bool SnapCycle::replaceFixedFile() {
    const QString finalName = m_window.finalFileName();
    switch (replaceFixedName(m_window.temporaryFileName(), finalName)) {
    case ReplaceOutcome::Replaced:
        m_window.clearPendingReplace();
        break;
    case ReplaceOutcome::NothingToMove:
        break;
    case ReplaceOutcome::Pending:
        m_replacePending = true;
        m_window.snd->show();
        return true;
    }
    m_window.device().properties().saveFileName = finalName;
    return false;
}

void SnapCycle::retryReplace() {
    if (retryFixedNameReplace(m_window.temporaryFileName(), m_window.finalFileName())) {
        m_window.clearPendingReplace();
    } else {
        m_window.snd->hide();
        m_window.snd2->show();
    }
}

void SnapCycle::copyToClipboard() {
    QApplication::clipboard()->clear();
    m_window.device().copyToClipboard();
}

} // namespace pixlo
