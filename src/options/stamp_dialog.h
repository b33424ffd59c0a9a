#pragma once

#include "device/picture_stamp.h"

#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace pixlo {

// Options / Picture Stamp...: whether the date and time (and a title) are
// drawn on each picture, their pattern, the corner and the text's height,
// with the line as it would read at `example`.
class StampDialog : public QDialog {
    Q_OBJECT
public:
    StampDialog(const StampSettings &stamp, const QDateTime &example, QWidget *parent = nullptr);

    // The settings as the dialog shows them now.
    StampSettings stamp() const;

    QCheckBox *stampOn = nullptr;
    QLineEdit *pattern = nullptr;
    QLineEdit *title = nullptr;
    QComboBox *corner = nullptr;
    QSpinBox *heightPercent = nullptr;
    QLabel *example = nullptr;

private:
    void showExample();
    void showEnabled();

    QDateTime m_example;
};

} // namespace pixlo
