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
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // A held key clicks once, not at every repeat.
        if (!key->isAutoRepeat() && m_button->isEnabled())
            m_button->click();
        return true;
    }

private:
    QPushButton *const m_button;
};

} // namespace

void clickOnEnter(QPushButton *button) {
    button->installEventFilter(new EnterClicksButton(button));
}

} // namespace pixlo
