/*
 * Draws the style's focus rectangle on a widget that has the focus. It opens its own painter, so
 * it belongs inside a paintEvent.
 */
#include "windows/focus_frame.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWidget>

namespace pixlo {

void drawFocusFrame(QWidget &widget) {
    if (!widget.hasFocus())
        return;
    QStylePainter painter(&widget);
    QStyleOptionFocusRect frame;
    frame.initFrom(&widget);
    frame.backgroundColor = widget.palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

} // namespace pixlo
