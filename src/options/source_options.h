#pragma once

#include <QObject>

class QAction;

namespace pixlo {

class MainWindow;

// The video source items of the Options menu (moving or still video, tape or
// camera input, black and white, monitor) and the printer port dialog; each
// choice goes to the device at once.
class SourceOptions : public QObject {
    Q_OBJECT
public:
    explicit SourceOptions(MainWindow &window);

    void clickMovingVideo();
    void clickStillVideo();
    void clickTapeInput();
    void clickCameraInput();
    void clickBlackAndWhite();
    void clickNoMonitor();
    void editPrinterPort();
    // The caption names the source in use when it changes.
    void showSource(const QString &description);

private:
    // Runs a handler for a user's click on a checkable item, which Qt has
    // already toggled: the handler decides the check mark itself.
    void onClick(QAction *action, void (SourceOptions::*handler)());

    MainWindow &m_window;
};

} // namespace pixlo
