/*
 * Makes a picture label act like a button. A mouse click takes two events, linked by m_pressed,
 * while a key emits clicked() at its press.
 */
#include "windows/clickable_image.h"

#include "windows/focus_frame.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pixlo {

ClickableImage::ClickableImage(QWidget *parent) : QLabel(parent) {
    setScaledContents(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableImage::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void ClickableImage::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_pressed) {
        // Cleared before the position test, so a drag that ends off the picture leaves no press
        // pending.
        m_pressed = false;
        event->accept();
        // A press dragged off the picture is not a click.
        if (rect().contains(event->pos()))
            emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableImage::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The keypad's Enter carries KeypadModifier, so that one is let through; with Ctrl, Shift
        // or Alt held the key goes on to QLabel.
        if (event->modifiers() & ~Qt::KeypadModifier)
            break;
        event->accept();
        // A held key repeats: one click for the press only.
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    default:
        break;
    }
    QLabel::keyPressEvent(event);
}

void ClickableImage::paintEvent(QPaintEvent *event) {
    // The picture comes first, or it would cover the frame.
    QLabel::paintEvent(event);
    drawFocusFrame(*this);
}

} // namespace pixlo
