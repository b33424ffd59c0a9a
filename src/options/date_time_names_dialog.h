#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace pixlo {

class Clock;
class NamingModel;

// Options / Date and Time Names...: whether pictures are named by the date
// and time of their snap, and the pattern, with the name the next picture
// would get now shown as the pattern is typed. OK puts both in force; a
// pattern that is refused keeps the dialog open with the reason. The
// counter and fixed-name settings of Set FileName are not touched.
class DateTimeNamesDialog : public QDialog {
    Q_OBJECT
public:
    // typeText: the picture type's extension.
    DateTimeNamesDialog(NamingModel &naming, std::function<QString()> typeText, const Clock &clock,
                        QWidget *parent = nullptr);

    QCheckBox *dateTimeOn = nullptr;
    QLineEdit *namePattern = nullptr;
    QLabel *namePreview = nullptr;

    // The preview for the pattern as typed: the next name, or the reason
    // the pattern is refused.
    void showPreview();

public slots:
    void accept() override;

private:
    NamingModel &m_naming;
    std::function<QString()> m_typeText;
    const Clock &m_clock;
};

} // namespace pixlo
