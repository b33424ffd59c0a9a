#pragma once

#include <QLabel>

namespace pixlo {

// An image that reports clicks, for the lamps.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace pixlo
