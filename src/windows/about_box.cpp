/*
 * Builds the whole About box in its constructor: three centred captions, an OK button and the grid
 * that places them. The widgets are children of the box, which deletes them with itself. The
 * version label is also kept in m_version, so that versionCaption answers with the very text on
 * show.
 */
#include "windows/about_box.h"

#include "text/program_version.h"
#include "windows/enter_clicks_button.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace pixlo {

namespace {

QLabel *makeLabel(const QString &name, const QString &text, const QColor &colour, const QFont &font,
                  QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Left to itself, QLabel guesses the format and could read a caption as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    // A changed copy of the palette is set back, so the colour applies to this label and not to
    // the box.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QFont boldFont(const QString &family, QFont::StyleHint hint, qreal pointSize) {
    QFont font(family);
    // The hint steers Qt to a similar face when the family is not installed.
    font.setStyleHint(hint);
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}

} // namespace

// CustomizeWindowHint drops the default decorations, so only the title bar is asked for, with no
// close button.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About PIXLO!"));

    // Black box, white bold text by default.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setFont(boldFont(QStringLiteral("Sans Serif"), QFont::SansSerif, 9.75));

    const QFont small = boldFont(QStringLiteral("Sans Serif"), QFont::SansSerif, 8.25);
    auto *title = makeLabel(QStringLiteral("Label5"), QStringLiteral("Pixlo"), Qt::white,
                            boldFont(QStringLiteral("Serif"), QFont::Serif, 9.75), this);
    auto *released = makeLabel(QStringLiteral("reldate"), QStringLiteral("Released: Mar 08 97"),
                               Qt::cyan, small, this);
    m_version = makeLabel(QStringLiteral("Label8"), programVersionCaption(), QColor(255, 128, 0),
                          small, this);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    // Buttons in a QDialog are auto-default unless told otherwise. With that off, Enter reaches
    // this one through clickOnEnter, while it has the focus.
    ok->setAutoDefault(false);
    clickOnEnter(ok);
    // The OK button is the box's cancel button: it and Esc both just hide the box.
    connect(ok, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    // The box keeps the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(10);
    layout->addWidget(title, 0, 0, 1, 2);
    layout->addWidget(released, 1, 0);
    layout->addWidget(m_version, 1, 1);
    // The alignment keeps the button at its own width instead of stretching it over both columns.
    layout->addWidget(ok, 2, 0, 1, 2, Qt::AlignHCenter);
    layout->setColumnMinimumWidth(0, 120);
    layout->setColumnMinimumWidth(1, 120);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

QString AboutBox::versionCaption() const {
    return m_version->text();
}

} // namespace pixlo
