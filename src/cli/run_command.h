#pragma once

#include "cli/cli_options.h"
#include "cli/snap_plan.h"
#include "core/auto_event_clock.h"
#include "core/auto_run.h"
#include "core/picture_log.h"
#include "core/snap_controller.h"
#include "core/snap_files.h"
#include "core/snap_timing.h"
#include "core/storage_guard_reporter.h"
#include "settings/settings_model_set.h"

#include <QObject>

#include <memory>
#include <optional>

namespace pixlo {
class CaptureDevice;
class Clock;
} // namespace pixlo

namespace pixlo::cli {

class NoDisplay;
class RunNotices;

// `pixlo-cli run`: the stored automatic run with no window, built from the
// same core as the window's program (the automatic run, the snap
// controller, the naming in force) and the stored settings: the interval
// and its timing mode, the Auto Event start and stop times, the naming, the
// picture settings, the post-snap command and Auto Save. Every picture and
// failure is logged as the window's program logs them; what the window
// would show in a notice is one line (notice()).
class RunCommand : public QObject {
    Q_OBJECT
public:
    RunCommand(CaptureDevice &device, const Clock &clock, const SnapRequest &request,
               QObject *parent = nullptr);
    ~RunCommand() override;

    // Reads the settings and sets the parts up; false with the reason when
    // the run cannot begin.
    bool prepare(QString *error);
    // Starts the run now, or arms the stored Auto Event times.
    void start();
    // Ends as Exit does: no new snap begins, a grab under way is dropped,
    // a save under way finishes; then finished(status).
    void end(int status);

signals:
    void notice(const QString &line);
    void finished(int status);

private:
    void startRun();
    void saveSettings();
    bool runPostSnapCommand(const QString &path);
    void endWhenIdle();

    CaptureDevice &m_device;
    const Clock &m_clock;
    const SnapRequest m_request;
    ReadSettings m_settings;
    // The models the settings are read into and written from, as pixlo-cli
    // snap has them; the device takes their device values once filled.
    SettingsModelSet m_models;
    SnapFiles m_files;
    SnapTiming m_timing;
    std::unique_ptr<RunNotices> m_notices;
    std::unique_ptr<NoDisplay> m_display;
    std::unique_ptr<SnapController> m_controller;
    std::unique_ptr<AutoRun> m_autoRun;
    std::unique_ptr<PictureLog> m_log;
    StorageGuardReporter m_storageGuard;
    AutoEventClock m_autoEventClock;
    std::optional<int> m_endStatus;
};

} // namespace pixlo::cli
