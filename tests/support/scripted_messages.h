#pragma once

#include "app/message_presenter.h"

#include <QList>
#include <QQueue>

namespace pixlo::test {

// A message presenter for tests: answers come from a queue the test fills,
// and every box shown is recorded. An ask with no queued answer returns the
// box's default button (Ok when it has none).
class ScriptedMessages : public MessagePresenter {
public:
    struct Box {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        bool notice = false; // shown through notify
    };

    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
    std::optional<QString> askText(const QString &title, const QString &prompt,
                                   const QString &defaultText) override;
    void notify(const QString &title, const QString &text) override;

    // The boxes with this title, in the order shown.
    QList<Box> withTitle(const QString &title) const;

    QQueue<QMessageBox::StandardButton> answers;
    QQueue<std::optional<QString>> textAnswers;
    QList<Box> shown;
};

} // namespace pixlo::test
