#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace pixlo {

class CaptureDevice;

// Chooses the printer port (LPT1 to LPT3) the device is connected to. Built
// afresh for every opening from the device's present port.
class PortDialog : public QDialog {
    Q_OBJECT
public:
    PortDialog(CaptureDevice &device, QWidget *parent = nullptr);

public slots:
    void onOk();

private:
    CaptureDevice &m_device;
    QComboBox *m_ports = nullptr; // PortSelect
    QPushButton *m_ok = nullptr;
};

} // namespace pixlo
