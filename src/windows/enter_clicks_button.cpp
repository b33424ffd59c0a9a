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
            release(); // the key's release goes to another control
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // As with Space: down at the press, clicked at the release that ends
        // the hold, so a held key clicks once (the program keeps a busy
        // moment's unmarked repeat releases from the controls).
        if (key->isAutoRepeat())
            return true;
        if (event->type() == QEvent::KeyPress) {
            if (m_button->isEnabled()) {
                m_pressed = true;
                m_button->setDown(true);
            }
        } else if (m_pressed) {
            release();
            if (m_button->isEnabled())
                m_button->click();
        }
        return true;
    }

private:
    void release() {
        if (!m_pressed)
            return;
        m_pressed = false;
        m_button->setDown(false);
    }

    QPushButton *const m_button;
    bool m_pressed = false;
};

} // namespace

void clickOnEnter(QPushButton *button) {
    button->installEventFilter(new EnterClicksButton(button));
}

} // namespace pixlo
