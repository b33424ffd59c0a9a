#pragma once

#include "core/auto_event_schedule.h"
#include "core/naming_model.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/run_state.h"
#include "core/source_options_model.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "settings/settings_models.h"

namespace pixlo {

// One of each model the settings fill, owned here: for a program with no
// window (pixlo-cli snap) and for tests. The window keeps its models where
// its parts can reach them.
struct SettingsModelSet {
    // The interval and the calibrated minimum as a program starts them, as
    // the default file has them.
    SettingsModelSet() {
        run.setInterval(QStringLiteral("10"));
        timing.setCalibratedMinimum(QStringLiteral("0"));
    }

    RunState run;
    RunOptions runOptions;
    TimingModeModel timing;
    AutoEventSchedule autoEvents;
    OutputOptions output;
    PostSnapCommandSettings command;
    NamingModel naming;
    SourceOptionsModel source;
    DeviceProperties device;

    // Every model, stored directories taken from programDirectory.
    SettingsModels models(const QString &programDirectory = QString()) {
        SettingsModels m;
        m.run = &run;
        m.runOptions = &runOptions;
        m.timing = &timing;
        m.autoEvents = &autoEvents;
        m.output = &output;
        m.command = &command;
        m.naming = &naming;
        m.source = &source;
        m.device = &device;
        m.programDirectory = programDirectory;
        return m;
    }
};

} // namespace pixlo
