#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace pixlo {

class AdjustmentSlider;
class CaptureDevice;
class OutputOptions;

// The device's picture adjustments: nine sliders from -50 to +50, and the
// output options' colour depth and palette optimisation. Built afresh for
// every opening; it holds a working copy and writes only on OK, all at once. Only OK and
// CANCEL leave it.
class AdjustmentsDialog : public QDialog {
    Q_OBJECT
public:
    AdjustmentsDialog(CaptureDevice &device, OutputOptions &output, QWidget *parent = nullptr);

public slots:
    void onOk();
    void onReset();
    void onCancel();
    // Esc comes here and does nothing.
    void reject() override;

protected:
    // The dialog asks for no close button; one the window manager shows
    // anyway does what CANCEL does.
    void closeEvent(QCloseEvent *event) override;

private:
    void load();

    CaptureDevice &m_device;
    OutputOptions &m_output;
    QVector<AdjustmentSlider *> m_sliders; // in the device's order
    QComboBox *m_depth = nullptr;          // IBit
    QCheckBox *m_palette = nullptr;        // OP
    QPushButton *m_cancel = nullptr;
};

} // namespace pixlo
