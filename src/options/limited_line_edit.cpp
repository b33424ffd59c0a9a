#include "options/limited_line_edit.h"

#include <QValidator>

#include <algorithm>

namespace pixlo {

// Removes what typing or pasting added beyond the limit, just before the
// cursor, so the characters already there stay. A box already holding more
// than the limit (after the limit was lowered) may shrink but not grow.
class TypingLimit : public QValidator {
public:
    explicit TypingLimit(LimitedLineEdit *box) : QValidator(box), m_box(box) {}

    State validate(QString &input, int &pos) const override {
        const int allowed = std::max(m_box->m_limit, int(m_box->m_accepted.size()));
        const int excess = input.size() - allowed;
        if (excess > 0) {
            const int start = std::max(0, pos - excess);
            input.remove(start, excess);
            pos = start;
        }
        return Acceptable;
    }

private:
    LimitedLineEdit *m_box;
};

LimitedLineEdit::LimitedLineEdit(int limit, QWidget *parent) : QLineEdit(parent), m_limit(limit) {
    setValidator(new TypingLimit(this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_accepted = text; });
}

void LimitedLineEdit::setLimitedText(const QString &text) {
    setText(text.left(m_limit));
}

} // namespace pixlo
