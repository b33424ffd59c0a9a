#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace pixlo {

class CaptureDevice;

// Chooses the printer port (LPT1 to LPT3) the device is connected to, and
// shows the camera each port reaches. Built afresh for every opening from the
// device's present port.
class PortDialog : public QDialog {
    Q_OBJECT
public:
    // The camera a device node holds (its V4L2 card name), none when there
    // is no capture device there.
    using CameraProbe = std::function<std::optional<QString>(const QString &node)>;

    // cameraAt: how cameras are found; empty for the machine's own V4L2 nodes.
    PortDialog(CaptureDevice &device, QWidget *parent = nullptr, CameraProbe cameraAt = {});

    // One line per port: "LPT1 = /dev/video0: HD Webcam" or "...: no camera".
    static QString portCameraText(int port, const CameraProbe &cameraAt);

public slots:
    void onOk();

private:
    CaptureDevice &m_device;
    QComboBox *m_ports = nullptr; // PortSelect
    QLabel *m_cameras = nullptr;  // PortCameras
    QPushButton *m_ok = nullptr;
};

} // namespace pixlo
