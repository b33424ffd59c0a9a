#pragma once

#include "windows/message_presenter.h"

#include <QList>
#include <QQueue>
#include <functional>

namespace pixlo::test {

// Answers message and input boxes from a queue the test fills, and records
// every box shown. An unscripted box is answered with its default button
// (or Ok), an unscripted input box as cancelled.
class ScriptedMessages : public MessagePresenter {
public:
    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::NoButton; // a message box's
    };

    QQueue<QMessageBox::StandardButton> answers;
    QQueue<std::optional<QString>> textAnswers;
    QList<Shown> shown;   // message and input boxes
    QList<Shown> notices; // notify() calls

    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> askText(const QString &title, const QString &prompt,
                                   const QString &defaultText) override;
    void notify(const QString &title, const QString &text,
                NoticeIcon icon = NoticeIcon::Warning) override;

    QStringList titles() const;
    // The boxes with this title, in the order shown.
    QList<Shown> withTitle(const QString &title) const;
    QString lastDefaultText; // the default text of the latest input box
    // Runs while a message box is open, before it is answered, as a timer
    // firing behind a modal box would.
    std::function<void()> whileAsking;
};

} // namespace pixlo::test
