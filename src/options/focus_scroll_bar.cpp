/*
 * Lets a scroll bar take the keyboard focus, steps a horizontal one in the direction of the arrow
 * pressed, and paints a focus frame over the finished bar.
 */
#include "options/focus_scroll_bar.h"

#include "windows/focus_frame.h"

#include <QKeyEvent>

namespace pixlo {

FocusScrollBar::FocusScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void FocusScrollBar::keyPressEvent(QKeyEvent *event) {
    const bool left = event->key() == Qt::Key_Left;
    if (orientation() == Qt::Horizontal && (left || event->key() == Qt::Key_Right)) {
        // Left gives true != false, towards the minimum, in a left-to-right layout; right-to-left,
        // Right does.
        const bool towardsMinimum = left != isRightToLeft();
        triggerAction(towardsMinimum ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void FocusScrollBar::paintEvent(QPaintEvent *event) {
    QScrollBar::paintEvent(event);
    drawFocusFrame(*this);
}

} // namespace pixlo
