#pragma once

#include <QLineEdit>

namespace pixlo {

// A text box with a length limit that bounds both typing and every text the
// program writes into it (a longer write is cut to its first characters).
// Unlike QLineEdit::setMaxLength, changing the limit never shortens the text
// already in the box: only the next write or the next typed growth does.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(int limit, QWidget *parent = nullptr);

    int limit() const { return m_limit; }
    // Takes effect for the next typing and the next write.
    void setLimit(int limit) { m_limit = limit; }
    // Writes the text cut to the limit.
    void setLimitedText(const QString &text);

private:
    friend class TypingLimit;
    int m_limit;
    QString m_accepted; // the text as it was before the edit being validated
};

} // namespace pixlo
