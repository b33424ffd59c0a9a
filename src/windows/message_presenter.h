#pragma once

#include "core/notices.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace pixlo {

// Every message box and input box of the program goes through this, so that
// tests can answer them without a person at the screen. Its notices are the
// part that the window-free core reports through.
class MessagePresenter : public Notices {
public:
    // A modal message box; returns the button pressed.
    virtual QMessageBox::StandardButton
    ask(QMessageBox::Icon icon, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;
    // A modal input box; nullopt when cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &prompt,
                                           const QString &defaultText) = 0;
};

// The message box's icon for a notice.
QMessageBox::Icon messageBoxIcon(NoticeIcon icon);

// The real boxes, parented to the given window.
class DialogMessagePresenter : public MessagePresenter {
public:
    explicit DialogMessagePresenter(QWidget *parent) : m_parent(parent) {}
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> askText(const QString &title, const QString &prompt,
                                   const QString &defaultText) override;
    // One box shows the reports since it was last closed.
    void notify(const QString &title, const QString &text,
                NoticeIcon icon = NoticeIcon::Warning) override;

private:
    QWidget *m_parent;
    QPointer<QMessageBox> m_notice;
    QStringList m_noticeTexts; // what the open notice shows, newest first
};

} // namespace pixlo
