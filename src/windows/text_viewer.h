#pragma once
// TEMPORARY STUB until the windows branch is merged.
#include <QDialog>
namespace pixlo {
class TextViewer : public QDialog {
    Q_OBJECT
public:
    TextViewer(const QString &, QWidget *parent = nullptr) : QDialog(parent) {}
};
}
