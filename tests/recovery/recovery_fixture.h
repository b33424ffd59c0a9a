#pragma once

#include "app/main_window.h"
#include "app/snap_cycle.h"
#include "device/snappy.h"
#include "fake_clock.h"
#include "options/file_name_dialog.h"
#include "schedule/auto_run.h"
#include "scripted_messages.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace pixlo::test {

// The program as it runs unattended: the real device with the given source
// override (none: the built-in test source), a run with a
// one-second interval whose ticks the test gives by hand.
struct RunningProgram {
    QTemporaryDir programDir;
    QString previousDir = QDir::currentPath();
    FakeClock clock;
    ScriptedMessages messages;
    std::unique_ptr<Snappy> device;
    std::unique_ptr<MainWindow> window;

    explicit RunningProgram(const QByteArray &source = QByteArray()) {
        QDir::setCurrent(programDir.path());
        device = std::make_unique<Snappy>(SourceResolver(QString::fromUtf8(source)), &clock);
        device->properties().printerPort = 0; // never a camera of the test machine
        window = std::make_unique<MainWindow>(clock, *device, &messages, programDir.path());
        window->startUp();
        window->interval->setText("1");
        window->autoRun().start();
    }
    ~RunningProgram() {
        window.reset();
        device.reset();
        QDir::setCurrent(previousDir);
    }

    void setSource(const QByteArray &source) {
        device->setSourceResolver(SourceResolver(QString::fromUtf8(source)));
    }

    QString path(const QString &name) const { return programDir.filePath(name); }

    // One countdown tick that takes a snap; true once the cycle has ended
    // (window unlocked, countdown running again).
    bool snapAndWait() {
        window->tonext->setText("1");
        window->autoRun().tick();
        return QTest::qWaitFor(
            [this] { return window->STARTEVENT->isEnabled() && window->Timersec->isActive(); },
            15000);
    }

    QStringList pictures(const QString &directory = QString()) const {
        return QDir(directory.isEmpty() ? programDir.path() : directory)
            .entryList({"PX_*", "*.PCX", "*.tmp", "*.new"},
                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace pixlo::test
