#pragma once

class QWidget;

namespace pixlo {

// Draws the style's focus frame over a widget that has the keyboard focus
// but whose own painting shows none (an image, a scroll bar); nothing
// otherwise. Called at the end of the widget's paintEvent.
void drawFocusFrame(QWidget &widget);

} // namespace pixlo
