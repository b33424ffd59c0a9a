/*
 * Swallows a menu bar's ActionChanged events while a Scope lives and asks for one repaint when it
 * ends, if any came. Scopes on one batch must not nest, as they share its two flags.
 */
#include "windows/menu_bar_batch.h"

#include <QEvent>
#include <QMenuBar>

namespace pixlo {

MenuBarBatch::MenuBarBatch(QMenuBar *bar) : QObject(bar), m_bar(bar) {
    bar->installEventFilter(this);
}

MenuBarBatch::Scope::Scope(MenuBarBatch &batch) : m_batch(batch) {
    m_batch.m_holding = !m_batch.m_bar->isNativeMenuBar();
    m_batch.m_changed = false;
}

MenuBarBatch::Scope::~Scope() {
    m_batch.m_holding = false;
    if (m_batch.m_changed)
        m_batch.m_bar->update();
}

bool MenuBarBatch::eventFilter(QObject *watched, QEvent *event) {
    if (m_holding && watched == m_bar && event->type() == QEvent::ActionChanged) {
        // Returning true keeps the event from the bar, so the change is remembered for the Scope's
        // end.
        m_changed = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pixlo
