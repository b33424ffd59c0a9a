/*
 * Stands in for message and input boxes: a request is recorded and answered at once, so no test
 * waits for a user. Queued answers are used up first in, first out, and a fallback applies once a
 * queue is empty. Notices need no answer and go to a list of their own.
 */
#include "scripted_messages.h"

namespace pixlo::test {

QMessageBox::StandardButton ScriptedMessages::ask(QMessageBox::Icon icon, const QString &title,
                                                  const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
    // Runs before the box is recorded and the queue is read, so the hook can still queue the
    // answer to this very box.
    if (whileAsking)
        whileAsking();
    shown.append({icon, title, text, buttons});
    if (!answers.isEmpty())
        return answers.dequeue();
    if (defaultButton != QMessageBox::NoButton)
        return defaultButton;
    // Without a default, Ok|Cancel gives Ok, while Yes|No gives NoButton.
    return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
}

std::optional<QString> ScriptedMessages::askText(const QString &title, const QString &prompt,
                                                 const QString &defaultText) {
    shown.append({QMessageBox::Question, title, prompt});
    lastDefaultText = defaultText;
    // A queued nullopt cancels this box too, which lets a test script a cancel between two typed
    // answers.
    if (!textAnswers.isEmpty())
        return textAnswers.dequeue();
    return std::nullopt;
}

void ScriptedMessages::notify(const QString &title, const QString &text, NoticeIcon icon) {
    notices.append({messageBoxIcon(icon), title, text});
}

QStringList ScriptedMessages::titles() const {
    QStringList result;
    for (const Shown &box : shown)
        result << box.title;
    return result;
}

QList<ScriptedMessages::Shown> ScriptedMessages::withTitle(const QString &title) const {
    QList<Shown> found;
    for (const Shown &box : shown) {
        if (box.title == title)
            found.append(box);
    }
    return found;
}

} // namespace pixlo::test
