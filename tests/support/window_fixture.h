#pragma once

#include "app/main_window.h"
#include "app/pixlo_app.h"
#include "core/snap_files.h"
#include "device/snappy.h"
#include "fake_clock.h"
#include "fake_device.h"
#include "scripted_messages.h"

#include <QTemporaryDir>
#include <memory>

namespace pixlo::test {

// The program (its root, main window and parts) on a fake clock with
// scripted message boxes, in a fresh program directory that is also the
// current directory (as at a real start).
// It drives the scripted device, or the real one on a source the fixture
// chooses, so that no test reaches a camera of the machine it runs on.
class WindowFixture {
public:
    enum class Device { Fake, Real };

    // startUp: run the start-up sequence as the program does. With the real
    // device, `source` is its GStreamer launch line (empty: the built-in test
    // source).
    explicit WindowFixture(bool startUp = true, Device device = Device::Fake,
                           const QByteArray &source = QByteArray());
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    QString path(const QString &fileName) const { return dir.filePath(fileName); }
    MainWindow &w() { return *window; }
    PixloApp &app() { return *root; }
    // The program, re-created in the same program directory (a restart).
    void restart();
    // The real device's source from now on (empty: the built-in test source).
    void useSource(const QByteArray &source);
    // The scripted device's picture of the snap in flight comes in and the
    // save step runs, in one call, as the event loop would run them.
    void saveSnappedPicture();
    // The window shown and active, as the keyboard needs it.
    void showActive();

    QTemporaryDir dir;
    FakeClock clock;
    FakeDevice device;              // the scripted device (unused with the real one)
    std::unique_ptr<Snappy> snappy; // the real device, when asked for
    ScriptedMessages messages;
    std::unique_ptr<PixloApp> root;
    MainWindow *window = nullptr; // the root's

private:
    void build();
    CaptureDevice &captureDevice();

    QString m_previousDirectory;
};

} // namespace pixlo::test
