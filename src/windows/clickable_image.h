#pragma once

#include <QLabel>

namespace pixlo {

// An image that reports a click: a left-button press and release on it.
// Used for the lamp pictures that swap the main window and the status window.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    explicit ClickableImage(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace pixlo
