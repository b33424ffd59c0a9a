#pragma once

#include <QObject>

namespace pixlo {

// What the device is told about the source: moving or still video, tape or
// camera input, colour or black and white, and whether a monitor is
// connected. The Options menu's items show and edit it; every change is a
// signal.
class SourceOptionsModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool stillVideo() const { return m_stillVideo; }
    void setStillVideo(bool still);
    bool cameraInput() const { return m_cameraInput; }
    void setCameraInput(bool camera);
    bool colourMode() const { return m_colourMode; }
    void setColourMode(bool colour);
    bool noMonitor() const { return m_noMonitor; }
    void setNoMonitor(bool none);

signals:
    void stillVideoChanged(bool still);
    void cameraInputChanged(bool camera);
    void colourModeChanged(bool colour);
    void noMonitorChanged(bool none);

private:
    bool m_stillVideo = false;
    bool m_cameraInput = false;
    bool m_colourMode = true;
    bool m_noMonitor = true;
};

} // namespace pixlo
