#pragma once

#include <QObject>

class QMenuBar;

namespace pixlo {

// Several of a menu bar's items enabled or disabled at once, drawn once.
// Each item's change would make the bar lay all its items out again and
// repaint itself; an enabled flag moves no item, so within a scope the
// changes reach the bar only as one repaint. A bar the platform shows
// itself (a global menu) gets every change as usual.
class MenuBarBatch : public QObject {
public:
    explicit MenuBarBatch(QMenuBar *bar);

    class Scope {
    public:
        explicit Scope(MenuBarBatch &batch);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        MenuBarBatch &m_batch;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenuBar *const m_bar;
    bool m_holding = false;
    bool m_changed = false;
};

} // namespace pixlo
