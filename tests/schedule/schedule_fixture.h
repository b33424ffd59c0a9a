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

// The scripted boxes, with the buttons each message box offered.
class RecordingMessages : public ScriptedMessages {
public:
    struct Box {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override {
        boxes.append({icon, title, text, buttons});
        return ScriptedMessages::ask(icon, title, text, buttons, defaultButton);
    }

    // The message boxes with this title, in the order shown.
    QList<Box> withTitle(const QString &title) const {
        QList<Box> found;
        for (const Box &box : boxes) {
            if (box.title == title)
                found.append(box);
        }
        return found;
    }

    QList<Box> boxes;
};

// A started main window on a fake clock and a fake device, with scripted
// message boxes, in a temporary program directory that is also the current
// directory (where the output files go until a directory is chosen).
struct ScheduleFixture {
    QTemporaryDir programDir;
    QString previousDir = QDir::currentPath();
    FakeClock clock;
    FakeDevice device;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;

    ScheduleFixture() {
        QDir::setCurrent(programDir.path());
        window = std::make_unique<MainWindow>(clock, device, &messages, programDir.path());
        window->startUp();
    }
    ~ScheduleFixture() {
        window.reset();
        QDir::setCurrent(previousDir);
    }
    ScheduleFixture(const ScheduleFixture &) = delete;
    ScheduleFixture &operator=(const ScheduleFixture &) = delete;

    MainWindow &w() { return *window; }
};

} // namespace pixlo::test
