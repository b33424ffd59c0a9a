/*
 * Centres a dialog on its parent's window. adjustSize comes before the move because the position
 * depends on the dialog's size.
 */
#include "windows/dialog_placement.h"

#include <QWidget>

namespace pixlo {

void placeOverParent(QWidget &dialog) {
    const QWidget *parent = dialog.parentWidget();
    if (!parent)
        return;
    dialog.adjustSize();
    const QRect over = parent->window()->frameGeometry();
    dialog.move(over.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace pixlo
