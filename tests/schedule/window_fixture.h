#pragma once

#include "app/main_window.h"
#include "fake_clock.h"
#include "fake_device.h"
#include "scripted_messages.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace pixlo::test {

// A started main window on a fake clock and a fake device, with scripted
// message boxes, in a temporary program directory that is also the current
// directory (where the output files go until a directory is chosen).
struct WindowFixture {
    QTemporaryDir programDir;
    QString previousDir = QDir::currentPath();
    FakeClock clock;
    FakeDevice device;
    ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;

    WindowFixture() {
        QDir::setCurrent(programDir.path());
        window = std::make_unique<MainWindow>(clock, device, &messages, programDir.path());
        window->startUp();
    }
    ~WindowFixture() {
        window.reset();
        QDir::setCurrent(previousDir);
    }
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    MainWindow &w() { return *window; }
};

} // namespace pixlo::test
