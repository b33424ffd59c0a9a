#pragma once

#include <QDialog>

class QLabel;

namespace pixlo {

// The About box: name, version and release date. It also holds the program's
// version: the settings file takes it from the last four characters of the
// version caption. Built once, hidden; showing and hiding never rebuild it.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    // "version 2.08"
    QString versionCaption() const;

private:
    QLabel *m_version;
};

} // namespace pixlo
