#pragma once

#include "options/focus_scroll_bar.h"

namespace pixlo {

// A vertical scroll bar for one picture adjustment: +50 at the top, -50 at
// the bottom, steps of 1. A scroll bar keeps its minimum at the top, and its
// inverted appearance turns the handle round but not the arrows or the trough
// (the top arrow would then move the handle down), so the bar holds the
// negated adjustment and this class speaks in adjustments. Up, Page Up and
// Home thus raise the adjustment, as they move the handle up.
class AdjustmentSlider : public FocusScrollBar {
    Q_OBJECT
public:
    static constexpr int Limit = 50;

    explicit AdjustmentSlider(QWidget *parent = nullptr);

    int adjustment() const { return -value(); }
    // A value outside -50..50 ends at the nearer end.
    void setAdjustment(int adjustment);

signals:
    void adjustmentChanged(int adjustment);
};

} // namespace pixlo
