#pragma once

#include <QDialog>

class QLineEdit;
class QScrollBar;

namespace pixlo {

class OutputOptions;

// Sets the JPEG quality of the output options, within the range a user can
// choose. Built afresh for every opening, so it always starts from the
// present value.
class JpegQualityDialog : public QDialog {
    Q_OBJECT
public:
    JpegQualityDialog(OutputOptions &options, QWidget *parent = nullptr);

public slots:
    // Accepts a value the user can choose; anything else is replaced by the
    // present value and the dialog stays open.
    void onOk();

private:
    void load();

    OutputOptions &m_options;
    QScrollBar *m_slider = nullptr;  // jq
    QLineEdit *m_valueBox = nullptr; // jpg_set
};

} // namespace pixlo
