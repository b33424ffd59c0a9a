/*
 * Builds the window, the models and the working parts, then joins them with signals and callbacks.
 * The constructor creates the parts, connects them, and then fills the models from
 * pixlo-options.ini; startUp() is a separate later step that sets defaults, reads the stored
 * settings and starts the auto-event clock. Buttons, scheduled events and the snap cycle steer the
 * same AutoRun, while SnapController's reports feed the log and the storage keeper. Menus, dialogs
 * and the settings store work on the same model objects, so their order of creation and connection
 * matters.
 */
#include "app/pixlo_app.h"

#include "app/exit_handling.h"
#include "app/extra_option_menus.h"
#include "app/key_repeat_filter.h"
#include "app/live_view.h"
#include "app/main_window.h"
#include "app/post_snap_command.h"
#include "app/screen_reader_names.h"
#include "app/settings_store.h"
#include "app/snap_now_button.h"
#include "app/storage_keeper.h"
#include "core/auto_event_clock.h"
#include "core/auto_event_schedule.h"
#include "core/auto_run.h"
#include "core/device_option_feed.h"
#include "core/extra_options.h"
#include "core/naming_model.h"
#include "core/output_options.h"
#include "core/picture_extras.h"
#include "core/picture_log.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/snap_controller.h"
#include "core/snap_files.h"
#include "core/source_options_model.h"
#include "core/storage_guard_reporter.h"
#include "core/storage_options.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "device/file_replacement.h"
#include "device/video_pictures.h"
#include "options/adjustments_dialog.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "options/source_options.h"
#include "options/stamp_dialog.h"
#include "options/storage_dialog.h"
#include "schedule/auto_events.h"
#include "schedule/calibration.h"
#include "schedule/interval_dialog.h"
#include "settings/extra_settings.h"
#include "settings/settings_models.h"
#include "text/clock.h"
#include "windows/about_box.h"
#include "windows/dialog_placement.h"
#include "windows/make_video_dialog.h"
#include "windows/message_presenter.h"
#include "windows/status_window.h"
#include "windows/text_viewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

namespace {

// The result always ends in a slash, because file names are appended to it directly: "/opt/pixlo"
// becomes "/opt/pixlo/". An empty directory means the current one.
QString withSlash(const QString &programDir) {
    QString path = programDir.isEmpty() ? QDir::currentPath() : programDir;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

// The delegated constructor runs first, on references to objects the two parameters still own.
// Moving the pointers into members afterwards does not move the objects, so the references handed
// to the parts stay valid.
PixloApp::PixloApp(std::unique_ptr<Clock> clock, std::unique_ptr<CaptureDevice> device,
                   const QString &programDir)
    : PixloApp(*clock, *device, nullptr, programDir) {
    m_ownClock = std::move(clock);
    m_ownDevice = std::move(device);
}

// With a null messages pointer the app makes its own dialog presenter; otherwise the caller keeps
// ownership. The auto-event clock and the window take references to models made in this list.
// Members are initialised in the order the class declares them, so those models must be declared
// first.
PixloApp::PixloApp(Clock &clock, CaptureDevice &device, MessagePresenter *messages,
                   const QString &programDir)
    : m_clock(clock), m_device(device), m_programDir(withSlash(programDir)),
      m_runState(std::make_unique<RunState>()), m_runOptions(std::make_unique<RunOptions>()),
      m_commandSettings(std::make_unique<PostSnapCommandSettings>()),
      m_autoEventSchedule(std::make_unique<AutoEventSchedule>()),
      m_autoEventClock(std::make_unique<AutoEventClock>(*m_autoEventSchedule, *m_runState, clock)),
      m_timingMode(std::make_unique<TimingModeModel>()),
      m_outputOptions(std::make_unique<OutputOptions>()),
      m_sourceOptionsModel(std::make_unique<SourceOptionsModel>()),
      m_window(std::make_unique<MainWindow>(*m_runState)), m_messages(messages),
      m_statusWindow(std::make_unique<StatusWindow>()) {
    // Has to be settled before buildParts(), which copies the m_messages pointer into many parts.
    if (!m_messages) {
        m_ownMessages = std::make_unique<DialogMessagePresenter>(m_window.get());
        m_messages = m_ownMessages.get();
    }
    // These steps depend on each other: wireParts() connects what buildParts() made, and
    // wireStorage() needs the log that wireLog() makes.
    buildParts();
    wireParts();
    wireMenus();
    // pixlo-options.ini read once for the whole start-up, and the models
    // filled from it as pixlo-cli fills them.
    const StoredExtras stored = readStoredExtras(m_programDir);
    fillExtraModels(stored);
    wireLog(stored);
    wireStorage(stored);
    wireExtraOptions();
    wirePictureExtras();
    m_keyRepeatFilter = std::make_unique<KeyRepeatFilter>();
    // A filter on the application object sees the events of all its windows, dialogs included.
    qApp->installEventFilter(m_keyRepeatFilter.get());
}

// Defined here, where the includes make the owned types complete; a unique_ptr cannot delete an
// incomplete type.
PixloApp::~PixloApp() = default;

// Creates the parts in order of need. Many take raw pointers to parts made earlier, so a block
// moved above one it uses would pass on a null pointer. For example, SnapFiles comes before
// SnapController, and the settings store before ExitHandling.
void PixloApp::buildParts() {
    MainWindow &w = *m_window;
    const RunPanel panel = w.runPanel();
    m_naming = std::make_unique<NamingModel>();
    m_fileNameDialog = new FileNameDialog(&w, FileNameDialog::mountedDriveRoots(), m_naming.get());
    m_intervalDialog = new IntervalDialog(*m_runState, *m_timingMode, &w);

    FileTypeMenu::Controls typeControls;
    // Follows the table of picture types, so a type added there is looked up here too.
    // fileTypeItem() gives null for a type that has no menu item.
    for (const PictureTypeRow &row : pictureTypes())
        typeControls.typeItems[row.type] = w.fileTypeItem(row.type);
    typeControls.MNU_320 = w.MNU_320;
    typeControls.MNU_500 = w.MNU_500;
    typeControls.MNU_640 = w.MNU_640;
    typeControls.MNU_800 = w.MNU_800;
    typeControls.MNU_1500 = w.MNU_1500;
    typeControls.MNU_SOURCE_SIZE = w.MNU_SOURCE_SIZE;
    typeControls.MNU_JPEGQ = w.MNU_JPEGQ;
    typeControls.SAVETYPE = w.SAVETYPE;
    typeControls.SSIZE = w.SSIZE;
    typeControls.Label2 = w.Label2;
    typeControls.JPG_QU = w.JPG_QU;
    typeControls.dialogParent = &w;
    m_fileTypeMenu = std::make_unique<FileTypeMenu>(typeControls, *m_outputOptions);

    SourceOptions::Controls sourceControls;
    sourceControls.MNU_VMOVING = w.MNU_VMOVING;
    sourceControls.MNU_VSTILL = w.MNU_VSTILL;
    sourceControls.MNU_ITAPE = w.MNU_ITAPE;
    sourceControls.MNU_ICAMERA = w.MNU_ICAMERA;
    sourceControls.MNU_BW = w.MNU_BW;
    sourceControls.no_monitor = w.no_monitor;
    sourceControls.MNU_PPS = w.MNU_PPS;
    sourceControls.dialogParent = &w;
    m_sourceOptions =
        std::make_unique<SourceOptions>(sourceControls, *m_sourceOptionsModel, m_device);

    // The type is asked for through a callback at the time of use, so a type chosen later in the
    // menu counts without SnapFiles being told.
    m_files = std::make_unique<SnapFiles>(
        *m_naming,
        [output = m_outputOptions.get()] { return pictureTypeText(output->pictureType()); },
        &m_clock);
    m_postSnapCommand =
        std::make_unique<PostSnapCommand>(w.MNU_CAS, *m_commandSettings, *m_runState, *m_messages);

    // Made here, although wireStorage() connects them later, because the snap controller needs the
    // guard's pointer now.
    m_storageGuard = std::make_unique<StorageGuardReporter>();
    m_storageKeeper = std::make_unique<StorageKeeper>();
    // The collaborators are raw pointers and callbacks into objects this class owns or was given;
    // the controller gets no ownership through them.
    SnapController::Collaborators snaps;
    snaps.run = m_runState.get();
    snaps.display = &w;
    snaps.device = &m_device;
    snaps.clock = &m_clock;
    snaps.notices = m_messages;
    snaps.naming = m_naming.get();
    snaps.files = m_files.get();
    snaps.output = m_outputOptions.get();
    // Read at each call, so a change of the option takes effect without rebuilding the controller.
    snaps.autoSave = [options = m_runOptions.get()] { return options->autoSave(); };
    snaps.runPostSnapCommand = [command = m_postSnapCommand.get()](const QString &path) {
        return command->runAfterSnap(path);
    };
    snaps.storageGuard = m_storageGuard.get();
    m_snapController = std::make_unique<SnapController>(snaps);
    // The picture box's size, so that the device hands over pictures already
    // scaled to it rather than the box rescaling each one while painting.
    QLabel *box = w.PXP;
    // The box is measured at each call. It is sent once now, so that the first preview already has
    // a size, and again after each preview, so that a box resized meanwhile gets fitting pictures
    // from then on.
    auto showPreviewSize = [this, box] { m_device.setPreviewSize(pictureAreaSize(box)); };
    showPreviewSize();
    connect(m_snapController.get(), &SnapController::previewReady, box,
            [box, showPreviewSize](const QImage &preview) {
                box->setPixmap(QPixmap::fromImage(preview));
                showPreviewSize();
            });
    // The button is the context object, so the connection ends with it.
    connect(m_snapController.get(), &SnapController::saveStepFinished, w.SNAPNOW,
            [button = w.SNAPNOW] { button->setEnabled(true); });

    // SNAP NOW works with the same snap timing that the automatic run gets below, so the two must
    // be given the same m_snapTiming.
    m_snapNow = std::make_unique<SnapNowButton>(panel, *m_runOptions, m_device, m_clock,
                                                m_snapTiming, *m_snapController);

    AutoRun::Collaborators run;
    run.run = m_runState.get();
    run.display = &w;
    run.noDelayOnStart = [options = m_runOptions.get()] { return options->noDelayOnStart(); };
    run.device = &m_device;
    run.clock = &m_clock;
    run.notices = m_messages;
    run.timing = &m_snapTiming;
    // AutoRun gets the address of the model's value, not a copy, so the model must not be replaced
    // while the run exists.
    run.timingMode = &m_timingMode->value();
    // Unlike the snap controller's field of the same name, this one takes the SnapFiles object and
    // not the naming model.
    run.naming = m_files.get();
    // Asks the snap controller for its save request at the time of the call, which is why the
    // controller is built before the run.
    run.saveRequest = [snaps = m_snapController.get()] { return snaps->saveRequest(); };
    m_autoRun = std::make_unique<AutoRun>(run);

    // The calibration uses the interval dialog, the files and the snap controller of the normal
    // cycle, so its test snap takes the same path as a real one. setCaltrip() marks it as a test.
    Calibration::Collaborators calibration;
    calibration.panel = panel;
    calibration.dialog = m_intervalDialog;
    calibration.device = &m_device;
    calibration.clock = &m_clock;
    calibration.messages = m_messages;
    calibration.files = m_files.get();
    calibration.snaps = m_snapController.get();
    calibration.timing = m_timingMode.get();
    calibration.output = m_outputOptions.get();
    m_calibration = std::make_unique<Calibration>(calibration);

    AutoEvents::Controls events;
    events.AE_start = w.AE_start;
    events.AE_stop = w.AE_stop;
    events.AE_CSTART = w.AE_CSTART;
    events.AE_CSTOP = w.AE_CSTOP;
    events.ae_load = w.ae_load;
    events.ae_istart = w.ae_istart;
    events.ae_istop = w.ae_istop;
    events.AE_time = w.AE_time;
    events.ae_autoload = w.ae_autoload;
    events.ae_autosave = w.ae_autosave;
    events.ae_autostart = w.ae_autostart;
    events.AE = w.AE;
    // The schedule and run options passed here are also in the settings store's models below, so
    // the frame's controls and the stored settings meet in the same objects.
    m_autoEvents = std::make_unique<AutoEvents>(events, *m_autoEventSchedule, *m_runOptions,
                                                *m_autoEventClock);

    // These are the very models that the menus, dialogs and run use. Whatever the store reads into
    // them therefore reaches those parts through the models' own signals.
    SettingsModels models;
    models.run = m_runState.get();
    models.runOptions = m_runOptions.get();
    models.timing = m_timingMode.get();
    models.autoEvents = m_autoEventSchedule.get();
    models.output = m_outputOptions.get();
    models.command = m_commandSettings.get();
    models.naming = m_naming.get();
    models.source = m_sourceOptionsModel.get();
    m_settingsStore =
        std::make_unique<SettingsStore>(models, m_device, m_programDir, w.MNU_SAVE, *m_messages);

    // Needs the settings store and both windows, so it comes after them. Its closeRequested slot
    // is connected in wireParts().
    ExitHandling::Collaborators exit;
    exit.exit_pixlo = w.exit_pixlo;
    exit.MNU_ES = w.MNU_ES;
    exit.AE_start = w.AE_start;
    exit.AE_stop = w.AE_stop;
    exit.run = m_runState.get();
    exit.device = &m_device;
    exit.messages = m_messages;
    exit.settingsStore = m_settingsStore.get();
    exit.windows = {m_statusWindow.get(), &w};
    m_exitHandling = std::make_unique<ExitHandling>(exit);
    // After the snap cycle: the snapped picture replaces the live one.
    m_liveView = std::make_unique<LiveView>(w.PXP, w.MNU_LIVE, m_device, *m_messages);
}

// Direct connections run the receiver inside the emission, before the emitter goes on. The snap
// cycle relies on this order: a flag or pending replacement is updated by the time the signal
// returns.
void PixloApp::wireParts() {
    const auto direct = Qt::DirectConnection;
    MainWindow &w = *m_window;
    wireOptionItems();
    // The device takes each output and source option when it changes.
    feedDeviceFromOptions(m_device, *m_outputOptions, *m_sourceOptionsModel);
    // The signal carries a pointer to the close event, and the receiver accepts or ignores it.
    // This works only while the emission lasts, so the connection must not be queued.
    connect(&w, &MainWindow::closeRequested, m_exitHandling.get(), &ExitHandling::closeRequested,
            direct);
    connect(&w, &MainWindow::runLampChanged, m_statusWindow.get(), &StatusWindow::setLamp, direct);
    connect(m_runState.get(), &RunState::countdownChanged, m_statusWindow.get(),
            &StatusWindow::setCountdown, direct);
    // The buttons lead to the same slots as the auto-event clock's startDue and stopDue below, so
    // a scheduled start behaves like a click.
    connect(w.STARTEVENT, &QPushButton::clicked, m_autoRun.get(), &AutoRun::start, direct);
    connect(w.STOPEVENT, &QPushButton::clicked, m_autoRun.get(), &AutoRun::stop, direct);
    connect(m_fileNameDialog, &FileNameDialog::fileNameChanged, w.FILEN, &QLabel::setText, direct);
    connect(&m_device, &CaptureDevice::sourceChanged, this, &PixloApp::showSource, direct);

    SnapController *cycle = m_snapController.get();
    // Lets the snap cycle end a run without holding a pointer to AutoRun, which is built after it.
    connect(cycle, &SnapController::runMustStop, m_autoRun.get(), &AutoRun::stop, direct);
    connect(
        cycle, &SnapController::autoSaveDue, m_settingsStore.get(),
        [this] { m_settingsStore->saveSettings(SaveReport::Notify); }, direct);
    // Ends what calibrationSnapRequested began further down. Both go through setCaltrip(), which
    // keeps the flag in step in the controller and the calibration.
    connect(
        cycle, &SnapController::calibrationSnapEnded, this, [this] { setCaltrip(false); }, direct);

    connect(cycle, &SnapController::snapEnded, m_autoRun.get(), &AutoRun::snapEnded, direct);
    // The pause can end in the snap cycle or in the SNAP NOW button, which is connected below;
    // both lead to the same delay.
    connect(cycle, &SnapController::snapNowPauseEnded, m_autoRun.get(), &AutoRun::applySnapNowDelay,
            direct);
    // The automatic run, SNAP NOW and the calibration can each drop a pending replacement. The
    // snap cycle holds it, so all three signals end in its clearPendingReplace().
    connect(m_autoRun.get(), &AutoRun::pendingReplaceDropped, cycle,
            &SnapController::clearPendingReplace, direct);
    connect(m_snapNow.get(), &SnapNowButton::pendingReplaceDropped, cycle,
            &SnapController::clearPendingReplace, direct);
    connect(m_snapNow.get(), &SnapNowButton::holdCancelled, m_liveView.get(),
            &LiveView::snapNowCancelled, direct);
    connect(m_snapNow.get(), &SnapNowButton::snapNowPauseEnded, m_autoRun.get(),
            &AutoRun::applySnapNowDelay, direct);
    connect(m_calibration.get(), &Calibration::pendingReplaceDropped, cycle,
            &SnapController::clearPendingReplace, direct);
    // A pending replacement gets another try at each tick of the countdown, so it need not wait
    // for the next snap.
    connect(m_autoRun.get(), &AutoRun::countdownTicked, cycle, &SnapController::retryPendingReplace,
            direct);

    // Marks the coming snap as a calibration snap. Being direct, it takes effect before the
    // calibration goes on after its emission.
    connect(
        m_calibration.get(), &Calibration::calibrationSnapRequested, this,
        [this] { setCaltrip(true); }, direct);
    connect(m_intervalDialog, &IntervalDialog::calibrateClicked, m_calibration.get(),
            &Calibration::calibrate, direct);
    connect(m_intervalDialog, &IntervalDialog::caltripdoneChanged, m_calibration.get(),
            &Calibration::calibrationDone, direct);

    connect(m_autoEventClock.get(), &AutoEventClock::startDue, m_autoRun.get(), &AutoRun::start,
            direct);
    connect(m_autoEventClock.get(), &AutoEventClock::stopDue, m_autoRun.get(), &AutoRun::stop,
            direct);
    // The window follows the panel: shown gives the wide layout, hidden the narrow one. startUp()
    // sets the first width itself.
    connect(m_autoEvents.get(), &AutoEvents::panelShown, &w, &MainWindow::setAutoEventWidth,
            direct);

    // The lamps swap the main window for the status window, and back.
    for (ClickableImage *lamp : {w.IR, w.IY, w.IG})
        connect(lamp, &ClickableImage::clicked, this, &PixloApp::showStatusWindowInstead);
    connect(w.MNU_STATUS, &QAction::triggered, this, &PixloApp::showStatusWindowInstead);
    connect(m_statusWindow.get(), &StatusWindow::lampClicked, this,
            &PixloApp::showMainWindowInstead);
    // lampChanged tells only of later changes, so the first name is set by hand.
    m_statusWindow->setLampName(runLampName(m_runState->lamp()));
    connect(m_runState.get(), &RunState::lampChanged, m_statusWindow.get(),
            [this](RunLamp lamp) { m_statusWindow->setLampName(runLampName(lamp)); });
    // Closing the status window brings the main window back; otherwise both would be hidden with
    // the program still running.
    connect(m_statusWindow.get(), &StatusWindow::closed, this, &PixloApp::showMainWindowInstead);
}

void PixloApp::wireMenus() {
    MainWindow &w = *m_window;
    connect(w.MNU_SETNAME, &QAction::triggered, this, [this] { m_fileNameDialog->exec(); });
    connect(w.MNU_CLIP, &QAction::triggered, this, [this] {
        // Emptied first, so that an older picture cannot be taken for the new one if the device
        // puts nothing there.
        QApplication::clipboard()->clear();
        m_device.copyToClipboard();
    });
    // The Interval item stops any automatic run, then shows the dialog.
    connect(w.MNU_INTERVAL, &QAction::triggered, this, [this] {
        m_autoRun->stop();
        // The dialog is not modal and may already be open behind another window; show() alone
        // would not bring it to the front.
        m_intervalDialog->show();
        m_intervalDialog->raise();
        m_intervalDialog->activateWindow();
    });
    connect(w.MNU_ADJ, &QAction::triggered, this, [this] {
        // Made anew at each opening and gone when it closes, so no state of the dialog carries
        // over to the next one.
        AdjustmentsDialog dialog(m_device, *m_outputOptions, m_window.get());
        dialog.exec();
    });
    connect(w.MNU_about, &QAction::triggered, this, [this] { aboutBox().exec(); });
    connect(w.MNU_READ, &QAction::triggered, this, [this] {
        TextViewer viewer(m_programDir, m_window.get());
        viewer.exec();
    });
}

// The run options' menu items show them and edit them; a click on an item
// already in force leaves its check mark as the option has it.
void PixloApp::wireOptionItems() {
    MainWindow &w = *m_window;
    RunOptions *options = m_runOptions.get();
    QAction *noDelay = w.MNU_SOS;
    // Set before the connections exist, so showing the option does not count as an edit.
    // Afterwards the two are linked both ways; the loop ends because QAction emits toggled only
    // when its check mark really changes.
    noDelay->setChecked(options->noDelayOnStart());
    connect(options, &RunOptions::noDelayOnStartChanged, noDelay, &QAction::setChecked);
    connect(noDelay, &QAction::toggled, options, &RunOptions::setNoDelayOnStart);

    QAction *stop = w.MNU_SN_STOP;
    QAction *keep = w.MNU_SN_DONOT;
    // Sets both marks from the one option, so exactly one of the two items is checked after each
    // call.
    const auto showSnapNowOption = [options, stop, keep] {
        stop->setChecked(!options->snapNowKeepsRun());
        keep->setChecked(options->snapNowKeepsRun());
    };
    showSnapNowOption();
    connect(options, &RunOptions::snapNowKeepsRunChanged, this, showSnapNowOption);
    // A click flips a checkable item before triggered arrives. If STOP is already in force, the
    // click may clear its mark while the option stays as it was and tells of no change, so the
    // marks are set again here.
    connect(stop, &QAction::triggered, this, [options, showSnapNowOption] {
        options->setSnapNowKeepsRun(false);
        showSnapNowOption();
    });
    connect(keep, &QAction::triggered, this, [options, showSnapNowOption] {
        options->setSnapNowKeepsRun(true);
        showSnapNowOption();
    });
}

// The caption names the source in use whenever a change of port or input
// changes it.
void PixloApp::showSource(const QString &description) {
    // With the description "Camera 1" the status reads "Using Camera 1" during a run and "Idle -
    // using Camera 1" otherwise.
    RunState &run = *m_runState;
    run.setStatus((run.isRunActive() ? tr("Using %1") : tr("Idle - using %1")).arg(description));
}

// The log of saved pictures and failures; whether it also goes to a file is
// kept beside pixlo.ini, written the moment the user changes it.
void PixloApp::fillExtraModels(const StoredExtras &stored) {
    SettingsModels models;
    models.naming = m_naming.get();
    models.output = m_outputOptions.get();
    // Works on a copy of the device's properties: fillExtras() changes the copy, the guard value
    // is added, and the device gets the whole set in one call. The pointer in models is valid only
    // inside this function.
    DeviceProperties device = m_device.properties();
    models.device = &device;
    fillExtras(models, stored);
    device.freeSpaceGuardMb = stored.storage.freeSpaceGuardMb;
    m_device.setProperties(device);
    // Problems in the file are told after the models are filled; they do not stop the start.
    if (!stored.fileProblem.isEmpty())
        m_messages->notify(QStringLiteral("Pixlo"), stored.fileProblem);
    if (!stored.namesProblem.isEmpty())
        m_messages->notify(QStringLiteral("Pixlo"), stored.namesProblem);
}

void PixloApp::wireLog(const StoredExtras &stored) {
    MainWindow &w = *m_window;
    m_pictureLog = std::make_unique<PictureLog>(m_programDir);
    PictureLog *log = m_pictureLog.get();
    const auto direct = Qt::DirectConnection;
    // Failures of the device and, below, failures to save go to the same slot, so both appear as
    // "failed:" lines.
    connect(&m_device, &CaptureDevice::snapFailed, log, &PictureLog::snapFailed, direct);
    // The calibration's test picture is deleted as soon as it is measured:
    // the log lists only pictures that are kept.
    connect(
        m_snapController.get(), &SnapController::pictureSaved, log,
        [this, log](const QString &path) {
            // Asked during the emission, while the flag still belongs to this snap. A delayed call
            // could find it already cleared by setCaltrip(false).
            if (!m_snapController->isCalibrationSnap())
                log->pictureSaved(path);
        },
        direct);
    connect(m_snapController.get(), &SnapController::saveFailed, log, &PictureLog::snapFailed,
            direct);
    // setChecked() does not emit triggered, so showing the stored value does not write it back to
    // the file.
    w.MNU_LOG->setChecked(stored.writeLogFile);
    log->setWriteToFile(stored.writeLogFile);
    connect(w.MNU_LOG, &QAction::triggered, this, [this, log](bool on) {
        // Takes effect at once, even if the choice cannot be stored; the user is then told, and it
        // holds for this session.
        log->setWriteToFile(on);
        QString error;
        if (!ExtraOptions(m_programDir).setWriteLogFile(on, &error))
            m_messages->notify(QStringLiteral("Pixlo"), error);
    });
}

// The free-space guard and the retention rule, kept in pixlo-options.ini;
// what they do goes to the log.
void PixloApp::wireStorage(const StoredExtras &stored) {
    StorageKeeper *keeper = m_storageKeeper.get();
    // The keeper gets the same guard value that fillExtraModels() gave the device, so both work
    // with one limit.
    keeper->setFreeSpaceGuardMb(stored.storage.freeSpaceGuardMb);
    keeper->setRule(stored.storage.retention);
    PictureLog *log = m_pictureLog.get();
    const auto direct = Qt::DirectConnection;
    connect(
        m_storageGuard.get(), &StorageGuardReporter::savingResumed, log,
        [log](int skipped) {
            // Reads "(1 picture skipped)" for one and "(3 pictures skipped)" for three.
            log->storageNote(
                QStringLiteral("saving resumed: there is room above the free-space "
                               "guard again (%1 %2 skipped)")
                    .arg(skipped)
                    .arg(skipped == 1 ? QStringLiteral("picture") : QStringLiteral("pictures")));
        },
        direct);
    // Connected after the log's own connection to this signal. Qt calls receivers in that order,
    // so the log has its "saved" line before the keeper starts.
    connect(
        m_snapController.get(), &SnapController::pictureSaved, keeper,
        [this](const QString &path) {
            if (!m_snapController->isCalibrationSnap())
                keepStorage(path);
        },
        direct);
    // A full volume may be the retention rule's to free: a rule of days
    // frees more as time passes, while no save gets through to run it.
    connect(
        m_storageGuard.get(), &StorageGuardReporter::saveRefused, keeper,
        [this] { keepStorage(QString()); }, direct);
    connect(keeper, &StorageKeeper::pictureRemoved, log, &PictureLog::pictureRemoved, direct);
    connect(keeper, &StorageKeeper::forecastReady, log, &PictureLog::storageNote, direct);
    connect(
        keeper, &StorageKeeper::retentionProblem, this,
        [this, log](const QString &reason) {
            // The log gets the bare reason. The notice puts it on a second line, with CR as the
            // line break.
            log->storageNote(reason);
            m_messages->notify(QStringLiteral("Pixlo"),
                               tr("Old pictures could not be removed:\r%1").arg(reason));
        },
        direct);
    // At START: the free space and how long it lasts the run.
    connect(
        m_runState.get(), &RunState::lampChanged, keeper,
        [this, keeper, wasActive = false](RunLamp lamp) mutable {
            const bool active = lamp != RunLamp::Red;
            if (active && !wasActive) {
                const DeviceProperties &p = m_device.properties();
                // Passes the picture's size, depth, type and interval, together with the size of
                // the last saved file, as they stand at START.
                keeper->requestForecast(m_naming->naming().directory,
                                        {p.snapWidth, p.snapHeight, p.colorDepth,
                                         m_files->typeText(), m_runState->intervalValue()},
                                        m_device.lastSavedSize());
            }
            wasActive = active;
        },
        direct);
    connect(m_window->MNU_STORAGE, &QAction::triggered, this, &PixloApp::openStorageDialog);
    connect(m_window->MNU_VIDEO, &QAction::triggered, this, &PixloApp::openMakeVideoDialog);
}

// The dialog is made at the first opening and kept. Its folder and pattern are set again each
// time, so they follow a naming changed in between.
void PixloApp::openMakeVideoDialog() {
    if (!m_makeVideoDialog)
        m_makeVideoDialog = new MakeVideoDialog(m_window.get());
    const naming::Naming &naming = m_naming->naming();
    const QString type = m_files->typeText();
    // Date and time names by their pattern, counter pictures by their
    // numbers; with a fixed name, the pictures of its type.
    if (m_naming->isDateTimeMode())
        m_makeVideoDialog->setNaming(naming.directory,
                                     dateTimePicturePattern(m_naming->dateTimePattern(), type),
                                     m_naming->dateTimePattern() + QLatin1Char('.') + type);
    else if (naming.counterMode)
        m_makeVideoDialog->setNaming(naming.directory, counterPicturePattern(naming.name, type),
                                     naming.name + QStringLiteral("#####.") + type);
    else
        m_makeVideoDialog->setNaming(naming.directory, QStringLiteral("*.") + type,
                                     QStringLiteral("*.") + type);
    m_makeVideoDialog->show();
    m_makeVideoDialog->raise();
    m_makeVideoDialog->activateWindow();
}

// Date and time names and the source's warm-up frames, kept in
// pixlo-options.ini.
void PixloApp::wireExtraOptions() {
    // Built after fillExtraModels(), so the menus start from the stored naming and device
    // properties. startUp() calls showFileName() on it later.
    MainWindow &w = *m_window;
    ExtraOptionMenus::Collaborators with;
    with.dateTimeNames = w.MNU_DATETIME;
    with.skipFrames = w.MNU_SKIPFRAMES;
    with.FILEN = w.FILEN;
    with.naming = m_naming.get();
    with.device = &m_device;
    with.clock = &m_clock;
    with.notices = m_messages;
    with.typeText = [files = m_files.get()] { return files->typeText(); };
    with.programDir = m_programDir;
    with.dialogParent = &w;
    m_extraOptionMenus = std::make_unique<ExtraOptionMenus>(with);
}

// Runs after a kept picture, after a refused save, at start-up and after a change of rule.
// savedPath is empty in all but the first case.
void PixloApp::keepStorage(const QString &savedPath) {
    const naming::Naming &naming = m_naming->naming();
    // With a fixed name there is one picture, replaced at each snap; date
    // and time names are not the counter's, and none is removed.
    m_storageKeeper->keep(naming.directory, naming.name, savedPath,
                          naming.counterMode && !m_naming->isDateTimeMode());
}

// Collects a snapshot of the naming, the rule and the picture sizing for the dialog, which
// therefore needs no access to the models.
void PixloApp::openStorageDialog() {
    const naming::Naming &naming = m_naming->naming();
    const DeviceProperties &p = m_device.properties();
    StorageDialog::Context context;
    context.directory = naming.directory;
    context.prefix = naming.name;
    // The same condition as in keepStorage(), so the dialog and the keeper agree on when names are
    // counted.
    context.counterMode = naming.counterMode && !m_naming->isDateTimeMode();
    context.rule = m_storageKeeper->rule();
    context.freeSpaceGuardMb = m_storageKeeper->freeSpaceGuardMb();
    context.lastPictureBytes = m_device.lastSavedSize();
    context.sizing = {p.snapWidth, p.snapHeight, p.colorDepth, m_files->typeText(),
                      m_runState->intervalValue()};
    StorageDialog dialog(context, m_window.get());
    placeOverParent(dialog);
    // Cancel, or OK with the rule unchanged, writes nothing and removes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.rule() == m_storageKeeper->rule())
        return;
    // The rule is in force before it is stored. If writing fails, the user is told and the rule
    // holds until the program ends.
    m_storageKeeper->setRule(dialog.rule());
    ExtraOptions options(m_programDir);
    QString error;
    if (!StorageOptions::writeRetention(options, dialog.rule(), &error))
        m_messages->notify(QStringLiteral("Pixlo"), error);
    // Applies the new rule to the pictures already there instead of waiting for the next save.
    keepStorage(QString());
}

// "Source Size" and the picture stamp, kept in pixlo-options.ini and written
// the moment the user changes them.
void PixloApp::wirePictureExtras() {
    // Connected after fillExtraModels(), so loading the stored value does not write it back.
    connect(
        m_outputOptions.get(), &OutputOptions::keepSourceSizeChanged, this,
        [this](bool on) {
            ExtraOptions options(m_programDir);
            QString error;
            if (!PictureExtras::writeSourceSize(options, on, &error))
                m_messages->notify(QStringLiteral("Pixlo"), error);
        },
        Qt::DirectConnection);
    connect(m_window->MNU_STAMP, &QAction::triggered, this, &PixloApp::openStampDialog);
}

void PixloApp::openStampDialog() {
    // The stamp in force is read from the device's properties, and the dialog gets the clock's
    // time at the moment of opening.
    StampDialog dialog(m_device.properties().stamp, m_clock.localDateTime(), m_window.get());
    if (dialog.exec() != QDialog::Accepted || dialog.stamp() == m_device.properties().stamp)
        return;
    // The device uses the new stamp from here on, even if storing it fails below.
    m_device.setStamp(dialog.stamp());
    ExtraOptions options(m_programDir);
    QString error;
    if (!PictureExtras::writeStamp(options, dialog.stamp(), &error))
        m_messages->notify(QStringLiteral("Pixlo"), error);
}

// Runs once the constructor is done, in a fixed order: defaults first, then the stored settings
// over them, then the parts of the window that depend on those, and last the auto-event clock.
// Defaults set after readAtStartUp() would overwrite the user's settings.
void PixloApp::startUp() {
    MainWindow &w = *m_window;
    m_device.abort();
    m_snapNow->selectStopOption();
    RunState &run = *m_runState;
    run.setStatus(tr("Idle - using %1").arg(m_device.sourceDescription()));
    // One tick a second, as the timer counts in milliseconds.
    run.countdownTimer().setInterval(1000);
    // The defaults are chosen through the menu parts, so check marks, labels and models change
    // together.
    m_fileTypeMenu->selectType(kDefaultPictureType);
    m_fileTypeMenu->selectSize(320);
    m_sourceOptions->clickMovingVideo();
    m_sourceOptions->clickTapeInput();
    m_outputOptions->setJpegQuality(kDefaultJpegQuality);

    // The file-name dialog's first load: the default interval, then the
    // dialog's own naming defaults.
    run.setInterval(QStringLiteral("10"));
    // No countdown may run before START.
    run.countdownTimer().stop();
    run.countdownTimer().setInterval(1000);
    // Shows the default name for now; showFileName() renews it after the settings are read.
    w.FILEN->setText(m_fileNameDialog->composedFileName());

    m_settingsStore->readAtStartUp();
    m_extraOptionMenus->showFileName();
    // Hidden temporary files that a Pixlo killed while writing left behind
    // (where the file system gave them a name); a live writer's stay.
    removeStaleTemporaries(m_programDir);
    // Comes after the settings are read, so it looks in the stored picture folder and not in the
    // default one.
    removeStaleTemporaries(m_fileNameDialog->filepath());

    w.fileTypeItem(PictureType::Jpg)->setEnabled(true);
    w.setAutoEventWidth(m_autoEventSchedule->isPanelShown());
    m_statusWindow->hide();
    // Asked only now, because autoLoad() itself comes from the settings just read.
    if (m_autoEventSchedule->autoLoad())
        m_autoEventSchedule->loadTimes();
    // The retention rule, before any snap of this start.
    keepStorage(QString());
    // Last, because its startDue signal starts a run, which needs the settings, the times and the
    // retention pass to be done.
    m_autoEventClock->startOnLoadCheck();
}

// Switches calibration mode for both parts that need to know. A repeated value does nothing, so
// caltripChanged() hears only real changes. The controller is told first, so it already treats the
// snap as a test, or as a normal one again, when the calibration reacts.
void PixloApp::setCaltrip(bool checked) {
    if (m_caltrip == checked)
        return;
    m_caltrip = checked;
    m_snapController->setCalibrationSnap(checked);
    m_calibration->caltripChanged(checked);
}

// Made at the first call and used again afterwards, so a start that never opens it does not pay
// for it.
AboutBox &PixloApp::aboutBox() {
    if (!m_aboutBox)
        m_aboutBox = new AboutBox(m_window.get());
    return *m_aboutBox;
}

void PixloApp::showStatusWindowInstead() {
    // The window icon shows the current run lamp, so its picture serves as the lamp here. Setting
    // it before show() keeps an outdated lamp from appearing.
    m_statusWindow->setLamp(m_window->windowIcon().pixmap(32, 32));
    m_window->hide();
    m_statusWindow->show();
}

// Serves both a click on the status window's lamp and the closing of that window.
void PixloApp::showMainWindowInstead() {
    m_statusWindow->hide();
    m_window->show();
}

} // namespace pixlo
