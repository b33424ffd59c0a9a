#pragma once
// TEMPORARY STUB until the windows branch is merged.
#include <QWidget>
namespace pixlo {
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr) : QWidget(parent) {}
    void setLamp(const QPixmap &) {}
    void setCountdown(const QString &t) { m_t = t; }
    QString countdownText() const { return m_t; }
signals:
    void lampClicked();
private:
    QString m_t;
};
}
