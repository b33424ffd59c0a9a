/*
 * Reports a click when the mouse is released inside the label, whichever button it was.
 */
#include "app/clickable_image.h"

#include <QMouseEvent>

namespace pixlo {

void ClickableImage::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    if (rect().contains(event->pos()))
        emit clicked();
}

} // namespace pixlo
