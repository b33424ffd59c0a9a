#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace pixlo {

class CaptureDevice;
class SourceOptionsModel;

// The video source items of the Options menu (moving or still video, tape or
// camera input, black and white, monitor), which show the source options and
// edit them, and the printer port dialog; each choice goes to the device at
// once.
class SourceOptions : public QObject {
    Q_OBJECT
public:
    // The main window's items these choices keep in step.
    struct Controls {
        QAction *MNU_VMOVING = nullptr, *MNU_VSTILL = nullptr, *MNU_ITAPE = nullptr,
                *MNU_ICAMERA = nullptr, *MNU_BW = nullptr, *no_monitor = nullptr,
                *MNU_PPS = nullptr;
        QWidget *dialogParent = nullptr;
    };
    SourceOptions(const Controls &controls, SourceOptionsModel &options, CaptureDevice &device);

    void clickMovingVideo();
    void clickStillVideo();
    void clickTapeInput();
    void clickCameraInput();
    void clickBlackAndWhite();
    void clickNoMonitor();
    void editPrinterPort();

private:
    // Runs a handler for a user's click on a checkable item, which Qt has
    // already toggled: the handler decides the check mark itself.
    void onClick(QAction *action, void (SourceOptions::*handler)());
    // The check marks and the device take the options as they stand.
    void show();

    const Controls m_ui;
    SourceOptionsModel &m_options;
    CaptureDevice &m_device;
};

} // namespace pixlo
