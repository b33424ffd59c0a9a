#pragma once

#include <QLabel>

namespace pixlo {

// An image that reports a click: a left-button press and release on it, or
// Space or Enter while it has the keyboard focus (it takes the focus by Tab
// and by click, and draws the focus frame the buttons get).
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
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace pixlo
