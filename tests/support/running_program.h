#pragma once

#include "core/snap_controller.h"
#include "core/auto_run.h"
#include "options/file_name_dialog.h"
#include "window_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace pixlo::test {

// The program as it runs unattended: the real device on the given source
// (empty: the built-in test source), a run with a one-second interval whose
// ticks the test gives by hand.
struct RunningProgram : WindowFixture {
    explicit RunningProgram(const QByteArray &source = QByteArray())
        : WindowFixture(true, Device::Real, source) {
        app().runState().setInterval("1");
        app().autoRun().start();
    }

    // One countdown tick that takes a snap; true once the cycle has ended
    // (window unlocked, countdown running again).
    bool snapAndWait() {
        app().runState().setCountdown("1");
        app().autoRun().tick();
        return QTest::qWaitFor(
            [this] { return window->STARTEVENT->isEnabled() && window->Timersec->isActive(); },
            15000);
    }

    QStringList pictures(const QString &directory = QString()) const {
        return QDir(directory.isEmpty() ? dir.path() : directory)
            .entryList({"PX_*", "*.PCX", "*.tmp", "*.new"},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace pixlo::test
