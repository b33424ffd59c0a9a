#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace pixlo {

// Shows the user guide pixlo.txt from the program directory, read-only.
// The main window builds it for each opening, so the file is read afresh.
class TextViewer : public QDialog {
    Q_OBJECT
public:
    // programDir ends in "/".
    explicit TextViewer(const QString &programDir, QWidget *parent = nullptr);

    // The file's lines, each followed by CR LF; the error notice when the file
    // cannot be opened or read (nothing of a partly read file is kept).
    static QString loadText(const QString &path);

private:
    QSize openingSize() const;

    QPlainTextEdit *m_display;
};

} // namespace pixlo
