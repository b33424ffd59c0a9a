#include "windows/enter_clicks_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace pixlo {

namespace {

class EnterClicksButton : public QObject {
public:
    explicit EnterClicksButton(QPushButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_button)
            return false;
        if (event->type() == QEvent::FocusOut) {
            m_held = false; // the key's release goes to another control
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            if (!key->isAutoRepeat())
                m_held = false;
            return true;
        }
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key clicks once: its repeats, marked as such or not (a busy
        // program misses the mark), come before the one release that ends it.
        if (!m_held && !key->isAutoRepeat() && m_button->isEnabled()) {
            m_held = true;
            m_button->click();
        }
        return true;
    }

private:
    QPushButton *const m_button;
    bool m_held = false;
};

} // namespace

void clickOnEnter(QPushButton *button) {
    button->installEventFilter(new EnterClicksButton(button));
}

} // namespace pixlo
