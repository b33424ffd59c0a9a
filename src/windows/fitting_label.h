#pragma once

#include <QLabel>

namespace pixlo {

// A one-line label of fixed size whose text, when wider than the label, is
// drawn in a font just small enough to fit: a long value stays whole and
// clear of the controls beside it. Texts that fit keep the label's font.
class FittingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The font the text is drawn in at the label's present size.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pixlo
