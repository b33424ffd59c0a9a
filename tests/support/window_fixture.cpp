#include "window_fixture.h"

#include <QDir>

namespace pixlo::test {

WindowFixture::WindowFixture(bool startUp) : m_previousDirectory(QDir::currentPath()) {
    QDir::setCurrent(dir.path());
    window = std::make_unique<MainWindow>(clock, device, &messages, dir.path());
    if (startUp)
        window->startUp();
}

WindowFixture::~WindowFixture() {
    window.reset();
    QDir::setCurrent(m_previousDirectory);
}

void WindowFixture::restart() {
    window.reset();
    window = std::make_unique<MainWindow>(clock, device, &messages, dir.path());
    window->startUp();
}

} // namespace pixlo::test
