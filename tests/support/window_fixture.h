#pragma once

#include "app/main_window.h"
#include "fake_clock.h"
#include "fake_device.h"
#include "scripted_messages.h"

#include <QTemporaryDir>
#include <memory>

namespace pixlo::test {

// A main window on a fake clock and device in a fresh program directory,
// which is also the current directory (as at a real start).
class WindowFixture {
public:
    // startUp: run the start-up sequence as the program does.
    explicit WindowFixture(bool startUp = true);
    ~WindowFixture();

    QString path(const QString &fileName) const { return dir.filePath(fileName); }
    // The window, re-created in the same program directory (a restart).
    void restart();

    QTemporaryDir dir;
    FakeClock clock;
    FakeDevice device;
    ScriptedMessages messages;
    std::unique_ptr<MainWindow> window;

private:
    QString m_previousDirectory;
};

} // namespace pixlo::test
