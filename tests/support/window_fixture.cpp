#include "window_fixture.h"

#include "core/snap_controller.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

namespace pixlo::test {

WindowFixture::WindowFixture(bool startUp, Device deviceKind, const QByteArray &source)
    : m_previousDirectory(QDir::currentPath()) {
    QDir::setCurrent(dir.path());
    if (deviceKind == Device::Real) {
        snappy = std::make_unique<Snappy>(SourceResolver(), &clock);
        useSource(source);
    }
    build();
    if (startUp)
        root->startUp();
}

WindowFixture::~WindowFixture() {
    window = nullptr;
    root.reset();
    snappy.reset();
    QDir::setCurrent(m_previousDirectory);
}

void WindowFixture::build() {
    window = nullptr;
    root.reset();
    root = std::make_unique<PixloApp>(clock, captureDevice(), &messages, dir.path());
    window = &root->window();
}

void WindowFixture::restart() {
    build();
    root->startUp();
}

// The one place a test's source is chosen: the override wins over the port,
// and port 0 names no camera node, so an empty source is the built-in one
// whatever the machine has.
void WindowFixture::useSource(const QByteArray &source) {
    changeProperties(*snappy, [](DeviceProperties &p) { p.printerPort = 0; });
    snappy->setSourceResolver(SourceResolver(QString::fromUtf8(source)));
}

void WindowFixture::saveSnappedPicture() {
    device.deliverPicture();
    device.sendPendingPicture();
    root->snapController().saveStep();
    // The fake device reports the end of its save through one posted call:
    // deliver just that, so that no real timer of the window runs meanwhile
    // (a countdown lined up with the timetable may be due at once).
    if (!snappy)
        QCoreApplication::sendPostedEvents(&device, QEvent::MetaCall);
    QTRY_VERIFY(!root->snapController().isSaving());
}

void WindowFixture::showActive() {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

CaptureDevice &WindowFixture::captureDevice() {
    if (snappy)
        return *snappy;
    return device;
}

} // namespace pixlo::test
