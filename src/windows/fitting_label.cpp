#include "windows/fitting_label.h"

#include <QPainter>
#include <QStyle>

namespace pixlo {

QFont FittingLabel::shownFont() const {
    QFont fitted = font();
    const int room = contentsRect().width();
    // Measured as the label measures its text for its size hint.
    const int needed = fontMetrics().size(0, text()).width();
    if (needed <= room || room <= 0)
        return fitted;
    // Glyph widths do not scale exactly with the size: step down from the
    // proportional size until the text fits.
    qreal size = fitted.pointSizeF() * room / needed;
    fitted.setPointSizeF(size);
    while (size > 1 && QFontMetrics(fitted).size(0, text()).width() > room) {
        size -= 0.25;
        fitted.setPointSizeF(size);
    }
    return fitted;
}

void FittingLabel::paintEvent(QPaintEvent *event) {
    const QFont fitted = shownFont();
    if (fitted == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(fitted);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          text(), foregroundRole());
}

} // namespace pixlo
