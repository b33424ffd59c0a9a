#pragma once

#include <QScrollBar>

namespace pixlo {

// A scroll bar used as a setting's slider: it takes the focus by Tab and by
// click and answers the keys as scroll bars do (arrows one step, Page Up and
// Page Down the large step, Home and End the ends). The style draws no focus
// frame on a scroll bar, so this one draws the frame the buttons get.
// Left and Right move a horizontal bar the way they point: a plain scroll
// bar swaps them, having no keyboard use of its own.
class FocusScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit FocusScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pixlo
