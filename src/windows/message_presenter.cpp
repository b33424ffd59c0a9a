#include "windows/message_presenter.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QScreen>

namespace pixlo {

namespace {

// Message texts join their lines with a carriage return alone; a line break
// is what shows it here.
QString shownText(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

QMessageBox::StandardButton DialogMessagePresenter::ask(QMessageBox::Icon icon,
                                                        const QString &title, const QString &text,
                                                        QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, shownText(text), buttons, m_parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<QString> DialogMessagePresenter::askText(const QString &title, const QString &prompt,
                                                       const QString &defaultText) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(shownText(prompt));
    dialog.setTextValue(defaultText);
    // A long prompt wraps instead of widening the box past a small screen.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setWordWrap(true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

namespace {

// A notice does not wait for an answer, so it must not sit on the window's
// controls either (a box in the middle covered START and STOP): it goes
// below the window, or beside it, where the screen has room.
void placeBeside(QWidget *box, const QWidget *window) {
    if (!window || !window->isVisible())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The box has no frame yet: it gets the window's decoration, and move()
    // places what lies inside it.
    const QPoint decoration = window->geometry().topLeft() - frame.topLeft();
    box->adjustSize();
    const QSize size = box->size() + QSize(2 * decoration.x(), decoration.y() + decoration.x());
    const QPoint below(frame.left(), frame.bottom() + 1);
    const QPoint right(frame.right() + 1, frame.top());
    for (const QPoint &at : {below, right}) {
        if (room.contains(QRect(at, size))) {
            box->move(at + decoration);
            return;
        }
    }
}

} // namespace

QMessageBox::Icon messageBoxIcon(NoticeIcon icon) {
    switch (icon) {
    case NoticeIcon::Information:
        return QMessageBox::Information;
    case NoticeIcon::Critical:
        return QMessageBox::Critical;
    case NoticeIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

void DialogMessagePresenter::notify(const QString &title, const QString &text,
                                    NoticeIcon noticeIcon) {
    const QMessageBox::Icon icon = messageBoxIcon(noticeIcon);
    // A report renewed at every snap shows once; a different one joins it,
    // so that one does not hide the other before the user has read it.
    constexpr int kReportsShown = 4;
    if (!m_notice) {
        m_notice = new QMessageBox(icon, title, QString(), QMessageBox::Ok, m_parent);
        m_notice->setModal(false);
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_noticeTexts.clear();
    }
    m_noticeTexts.removeAll(text);
    m_noticeTexts.prepend(text);
    while (m_noticeTexts.size() > kReportsShown)
        m_noticeTexts.removeLast();
    m_notice->setIcon(icon);
    m_notice->setWindowTitle(title);
    m_notice->setText(shownText(m_noticeTexts.join(QStringLiteral("\r\r"))));
    // Placed only beside a window already on screen: one told during start-up
    // is left to the window manager, which places the window beside it.
    if (!m_notice->isVisible())
        placeBeside(m_notice, m_parent);
    m_notice->show();
}

} // namespace pixlo
