#pragma once
// TEMPORARY STUB until the windows branch is merged.
#include <QDialog>
namespace pixlo {
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr) : QDialog(parent) {}
    QString versionCaption() const { return QStringLiteral("version 2.08"); }
};
}
