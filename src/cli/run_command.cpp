/*
 * Runs the stored automatic run without a window by wiring the shared core parts to each other.
 * prepare() fills the models from the settings, then builds the snap controller, the automatic run
 * and the log and connects their signals; it must return true before start() or end() is called,
 * as both rely on those parts. From then on signals drive the work: the Auto Event clock starts
 * and stops the run, and the controller reports each snap back to it. end() records a status and
 * winds things down, and endWhenIdle() emits finished() once no snap or save is left.
 */
#include "cli/run_command.h"

#include "core/file_name_rules.h"
#include "core/notices.h"
#include "core/post_snap_launch.h"
#include "core/run_display.h"
#include "core/timing_rules.h"
#include "device/capture_device.h"
#include "device/file_replacement.h"
#include "settings/settings_fill.h"
#include "settings/settings_format.h"
#include "text/clock.h"
#include "text/numeric_text.h"
#include "text/one_line.h"
#include "text/program_version.h"

#include <QDir>
#include <QFileInfo>

namespace pixlo::cli {

// What the window shows in its notice box is one line here.
class RunNotices : public Notices {
public:
    explicit RunNotices(RunCommand &run) : m_run(run) {}
    void notify(const QString &, const QString &text, NoticeIcon) override {
        emit m_run.notice(oneLine(text));
    }

private:
    RunCommand &m_run;
};

// No controls to lock.
class NoDisplay : public RunDisplay {
public:
    void lockControls() override {}
    void unlockControls() override {}
    void setNamingEnabled(bool) override {}
};

// m_files and m_autoEventClock hold on to m_models, so it has to be declared before them in the
// class. The models are not filled until prepare(); the picture type is therefore asked for
// through a lambda at the time of use, not read here.
RunCommand::RunCommand(CaptureDevice &device, const Clock &clock, const SnapRequest &request,
                       QObject *parent)
    : QObject(parent), m_device(device), m_clock(clock), m_request(request),
      m_files(
          m_models.naming, [this] { return pictureTypeText(m_models.output.pictureType()); },
          &clock),
      m_notices(std::make_unique<RunNotices>(*this)), m_display(std::make_unique<NoDisplay>()),
      m_autoEventClock(m_models.autoEvents, m_models.run, clock) {}

// Defined here because RunNotices and NoDisplay are only declared in the header, and their
// unique_ptr members need the complete types to delete them.
RunCommand::~RunCommand() = default;

bool RunCommand::prepare(QString *error) {
    QStringList notices;
    // Kept as a member because saveSettings() later starts from these values.
    m_settings = readProgramSettings(m_request.programDirectory, &notices);
    for (const QString &line : qAsConst(notices))
        emit notice(line);

    const StoredExtras extras = readStoredExtras(m_request.programDirectory);
    QStringList extraNotices;
    fillPlannedModels(m_request, m_settings, extras, m_models.models(m_request.programDirectory),
                      &extraNotices);
    // Has to follow the filling of the models, or the device would be given the values they had
    // before the settings were read.
    m_device.setProperties(m_models.device);
    // The stored Auto Event times are in force at once.
    m_models.autoEvents.loadTimes();

    const QString programDirectory = QDir::cleanPath(m_request.programDirectory);
    if (!m_models.naming.awaitedDirectory().isEmpty())
        emit notice(QStringLiteral("the output directory %1 is not available (is its disk "
                                   "mounted?): until it is, pictures are saved in %2")
                        .arg(m_models.naming.awaitedDirectory(), programDirectory));
    for (const QString &line : qAsConst(extraNotices))
        emit notice(oneLine(line));
    // A missing directory is fatal, unlike the awaited one above, which only gives a notice.
    // Returning here leaves m_controller and m_autoRun empty.
    if (!QFileInfo(m_models.naming.directory()).isDir()) {
        *error =
            QStringLiteral("the output directory %1 is not there").arg(m_models.naming.directory());
        return false;
    }
    // Done before the first snap, so no temporary file of this run can be among those removed.
    removeStaleTemporaries(m_models.naming.directory());

    SnapController::Collaborators snaps;
    snaps.run = &m_models.run;
    snaps.display = m_display.get();
    snaps.device = &m_device;
    snaps.clock = &m_clock;
    snaps.notices = m_notices.get();
    snaps.naming = &m_models.naming;
    snaps.files = &m_files;
    snaps.output = &m_models.output;
    // Asked through a lambda, so the controller sees the option as it stands at each call.
    snaps.autoSave = [this] { return m_models.runOptions.autoSave(); };
    snaps.runPostSnapCommand = [this](const QString &path) { return runPostSnapCommand(path); };
    snaps.storageGuard = &m_storageGuard;
    m_controller = std::make_unique<SnapController>(snaps);

    AutoRun::Collaborators run;
    run.run = &m_models.run;
    run.display = m_display.get();
    run.noDelayOnStart = [this] { return m_models.runOptions.noDelayOnStart(); };
    run.device = &m_device;
    run.clock = &m_clock;
    run.notices = m_notices.get();
    run.timing = &m_timing;
    run.timingMode = &m_models.timing.value();
    run.naming = &m_files;
    // Looks up m_controller when called, which is why the controller is built before the automatic
    // run.
    run.saveRequest = [this] { return m_controller->saveRequest(); };
    m_autoRun = std::make_unique<AutoRun>(run);

    SnapController *controller = m_controller.get();
    // The two parts know each other only through these connections: the controller tells the run
    // that a snap or pause is over, and the run's countdown makes the controller retry or drop a
    // pending replacement.
    connect(controller, &SnapController::snapEnded, m_autoRun.get(), &AutoRun::snapEnded);
    connect(controller, &SnapController::snapNowPauseEnded, m_autoRun.get(),
            &AutoRun::applySnapNowDelay);
    connect(m_autoRun.get(), &AutoRun::pendingReplaceDropped, controller,
            &SnapController::clearPendingReplace);
    connect(m_autoRun.get(), &AutoRun::countdownTicked, controller,
            &SnapController::retryPendingReplace);
    connect(controller, &SnapController::autoSaveDue, this, &RunCommand::saveSettings);
    // The counter is used up: no later picture can be saved.
    connect(controller, &SnapController::runMustStop, this, [this] {
        m_autoRun->stop();
        end(1);
    });

    // The log, as the window's program keeps it.
    m_log = std::make_unique<PictureLog>(naming::directoryWithSeparator(programDirectory));
    m_log->setWriteToFile(extras.writeLogFile);
    // Failures reach the log by two ways, from the device when no picture could be taken and from
    // the controller when one could not be saved; both are logged by the same slot.
    connect(&m_device, &CaptureDevice::snapFailed, m_log.get(), &PictureLog::snapFailed);
    connect(controller, &SnapController::pictureSaved, m_log.get(), &PictureLog::pictureSaved);
    connect(controller, &SnapController::saveFailed, m_log.get(), &PictureLog::snapFailed);
    // The free-space guard of pixlo-options.ini: its refusals are told once a
    // spell, and the save that gets through again says so.
    m_device.setFreeSpaceGuardMb(extras.storage.freeSpaceGuardMb);
    connect(
        &m_storageGuard, &StorageGuardReporter::savingResumed, m_log.get(), [this](int skipped) {
            m_log->storageNote(
                QStringLiteral("saving resumed: there is room above the free-space "
                               "guard again (%1 %2 skipped)")
                    .arg(skipped)
                    .arg(skipped == 1 ? QStringLiteral("picture") : QStringLiteral("pictures")));
        });

    // An end asked for while a snap was under way comes once it is over.
    connect(controller, &SnapController::saveStepFinished, this, &RunCommand::endWhenIdle,
            Qt::QueuedConnection);
    // Queued, so that endWhenIdle() runs from the event loop after the emitting call has returned,
    // and judges the state that call left behind.
    connect(
        controller, &SnapController::snapEnded, this, [this] { endWhenIdle(); },
        Qt::QueuedConnection);
    connect(&m_autoEventClock, &AutoEventClock::startDue, this, &RunCommand::startRun);
    // A stop time ends the run but not the program: finished() comes only by way of end().
    connect(&m_autoEventClock, &AutoEventClock::stopDue, m_autoRun.get(), &AutoRun::stop);
    return true;
}

void RunCommand::start() {
    // The stored times were loaded when the settings were read: the clock
    // ticks while one is armed.
    if (!m_autoEventClock.startRunOrAwaitStartTime())
        emit notice(
            QStringLiteral("waiting for the start time %1").arg(m_models.autoEvents.startTime()));
}

void RunCommand::startRun() {
    m_autoRun->start();
    // The counter's last number is taken: AutoRun said so and stayed stopped.
    if (!m_models.run.isRunActive())
        end(1);
}

// Auto Save: the settings as read, with the naming in force now.
void RunCommand::saveSettings() {
    // Starts from the values prepare() read and replaces just the four naming lines below, so a
    // --quality given for this run is not collected into pixlo.ini. A failed write gives a notice
    // and the run goes on.
    StoredSettings s = m_settings.values;
    collectLines(m_models.models(m_request.programDirectory),
                 {SettingsLine::CounterMode, SettingsLine::Name, SettingsLine::Counter,
                  SettingsLine::Directory},
                 &s);
    const QString path = QDir(m_request.programDirectory).filePath(QStringLiteral("pixlo.ini"));
    QString error;
    if (!writeSettingsFileAtomically(path, formatSettings(s, programVersionCaption()), &error))
        emit notice(
            QStringLiteral("the settings could not be saved in %1: %2").arg(path, oneLine(error)));
}

bool RunCommand::runPostSnapCommand(const QString &path) {
    // No command set counts as success; false is returned only when a launch was tried and failed.
    if (!m_models.command.isSet())
        return true;
    const QString commandLine = m_models.command.commandLine();
    QString error;
    if (launchPostSnapCommand(commandLine, path, &error))
        return true;
    emit notice(QStringLiteral("the command line to run after each snap, %1, cannot be run: %2")
                    .arg(commandLine, oneLine(error)));
    return false;
}

void RunCommand::end(int status) {
    // The first status wins: if SIGTERM asked for 143 (128 plus 15), a later end(1) from a used-up
    // counter does not change it.
    if (!m_endStatus)
        m_endStatus = status;
    // Stopped first, so that no start time coming due can begin a run while this one winds down.
    m_autoEventClock.stop();
    // No new snap: the run is over, so the snap's end starts no countdown.
    m_models.run.countdownTimer().stop();
    m_models.run.setLamp(RunLamp::Red);
    // Only a grab is broken off. In any other phase the device is left alone, so a picture already
    // being saved is finished.
    if (m_models.run.phase() == RunPhase::Grabbing)
        m_device.abort(); // no picture yet: the snap ends with a failure
    // Emits finished() right away when nothing is under way; otherwise the queued connections made
    // in prepare() ask again after each snap or save step.
    endWhenIdle();
}

void RunCommand::endWhenIdle() {
    // Also called after ordinary snaps, where m_endStatus is unset and nothing happens. Saving is
    // tested besides the idle phase, so that finished() does not come before the picture is
    // written.
    if (m_endStatus && m_models.run.isIdle() && !m_controller->isSaving())
        emit finished(*m_endStatus);
}

} // namespace pixlo::cli
