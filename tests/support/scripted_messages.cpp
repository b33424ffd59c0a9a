#include "scripted_messages.h"

namespace pixlo::test {

QMessageBox::StandardButton ScriptedMessages::ask(QMessageBox::Icon icon, const QString &title,
                                                  const QString &text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) {
    shown.append({icon, title, text, buttons, false});
    if (!answers.isEmpty())
        return answers.dequeue();
    return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
}

std::optional<QString> ScriptedMessages::askText(const QString &title, const QString &prompt,
                                                 const QString &defaultText) {
    shown.append(
        {QMessageBox::Question, title, prompt, QMessageBox::Ok | QMessageBox::Cancel, false});
    if (!textAnswers.isEmpty())
        return textAnswers.dequeue();
    return defaultText;
}

void ScriptedMessages::notify(const QString &title, const QString &text) {
    shown.append({QMessageBox::Warning, title, text, QMessageBox::Ok, true});
}

QList<ScriptedMessages::Box> ScriptedMessages::withTitle(const QString &title) const {
    QList<Box> boxes;
    for (const Box &box : shown) {
        if (box.title == title)
            boxes.append(box);
    }
    return boxes;
}

} // namespace pixlo::test
