/*
 * Translates between adjustments and the scroll bar's negated values, flipping the sign both ways:
 * setAdjustment(30) stores -30, and adjustmentChanged then reports 30 again.
 */
#include "options/adjustment_slider.h"

#include <algorithm>

namespace pixlo {

AdjustmentSlider::AdjustmentSlider(QWidget *parent) : FocusScrollBar(Qt::Vertical, parent) {
    setRange(-Limit, Limit);
    setSingleStep(1);
    setPageStep(1);
    connect(this, &QScrollBar::valueChanged, this,
            [this](int value) { emit adjustmentChanged(-value); });
}

void AdjustmentSlider::setAdjustment(int adjustment) {
    setValue(-std::clamp(adjustment, -Limit, Limit));
}

} // namespace pixlo
