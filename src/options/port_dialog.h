#pragma once
// TEMPORARY STUB until the options branch is merged.
#include <QDialog>
namespace pixlo {
class CaptureDevice;
class PortDialog : public QDialog {
    Q_OBJECT
public:
    PortDialog(CaptureDevice &device, QWidget *parent = nullptr) : QDialog(parent), m_device(device) {}
    QString acceptedText() const { return QString(); }
private:
    CaptureDevice &m_device;
};
}
