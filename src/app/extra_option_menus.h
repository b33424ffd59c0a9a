#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QWidget;

namespace pixlo {

class CaptureDevice;
class Clock;
class NamingModel;
class Notices;

// The Options items kept in pixlo-options.ini beside the design's own:
// Date and Time Names... (the naming model's date and time mode) and Skip
// Frames After Opening... (the device's warm-up frames), as the start-up
// filled them from the file. Writes each the moment its dialog's OK changes
// it, and shows the pattern in the file-name caption while pictures are
// named by it.
class ExtraOptionMenus : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        QAction *dateTimeNames = nullptr;
        QAction *skipFrames = nullptr;
        QLabel *FILEN = nullptr;
        NamingModel *naming = nullptr;
        CaptureDevice *device = nullptr;
        const Clock *clock = nullptr;
        Notices *notices = nullptr;
        std::function<QString()> typeText;
        QString programDir; // ending in "/"
        QWidget *dialogParent = nullptr;
    };
    explicit ExtraOptionMenus(const Collaborators &with);

    // The file-name caption: the pattern in date and time mode, else the
    // name + counter or the fixed name.
    void showFileName();
    void openDateTimeNames();
    void openSkipFrames();

private:
    void tell(const QString &problem);

    const Collaborators m_with;
};

} // namespace pixlo
