#pragma once

#include <QDialog>

class QLineEdit;
class QScrollBar;

namespace pixlo {

class CaptureDevice;

// Sets the device's JPEG quality (40 to 100). Built afresh for every opening,
// so it always starts from the device's present value.
class JpegQualityDialog : public QDialog {
    Q_OBJECT
public:
    JpegQualityDialog(CaptureDevice &device, QWidget *parent = nullptr);

    // The quality text OK accepted, for the main window's quality label;
    // empty until then.
    QString acceptedText() const { return m_acceptedText; }

public slots:
    // Accepts a value from 40 to 100; anything else is replaced by the
    // device's present value and the dialog stays open.
    void onOk();

private:
    void load();

    CaptureDevice &m_device;
    QScrollBar *m_slider = nullptr;  // jq
    QLineEdit *m_valueBox = nullptr; // jpg_set
    QString m_acceptedText;
};

} // namespace pixlo
