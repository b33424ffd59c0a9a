#include "windows/text_viewer.h"

#include "device/directory_file.h"
#include "windows/artwork.h"
#include "windows/twips.h"

#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace pixlo {

namespace {

const QLatin1String lineEnd("\r\n");

QString notFoundText() {
    return QStringLiteral("ERROR:  PIXLO.TXT not found in Pixlo directory!") + lineEnd + lineEnd +
           QStringLiteral("Check the install file, or visit the Pixlo webpage to get a") + lineEnd +
           lineEnd + QStringLiteral("intact and current version of Pixlo");
}

QFont displayFont() {
    // Courier New where it is installed, else the first fixed-pitch font of
    // the usual Linux ones; fontconfig may map "Courier New" to a font that is
    // not fixed-pitch at all.
    QFont font;
    for (const char *family :
         {"Courier New", "DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "Monospace"}) {
        font = QFont(QLatin1String(family));
        font.setStyleHint(QFont::TypeWriter);
        if (QFontInfo(font).fixedPitch())
            break;
    }
    font.setPointSizeF(8.25);
    return font;
}

// The guide is written in lines of about 72 columns; a longer line (a
// command to copy) is scrolled to rather than widening the window.
constexpr int kWidestShownColumns = 80;

constexpr qint64 kMaxGuideBytes = 4 * 1024 * 1024;

} // namespace

QString TextViewer::loadText(const QString &path) {
    // The guide lies in the program directory, where others may write: a
    // link or a FIFO planted under its name is not opened, and a file far
    // larger than any guide is not read.
    QByteArray bytes;
    QString reason;
    if (readSmallRegularFile(path, kMaxGuideBytes, &bytes, &reason) != OpenOutcome::Opened)
        return notFoundText();
    QString text;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        text += QString::fromUtf8(line) + lineEnd;
    }
    // A last line ended by its line end makes no empty line after it.
    if (bytes.isEmpty() || bytes.endsWith('\n'))
        text.chop(lineEnd.size());
    return text;
}

TextViewer::TextViewer(const QString &programDir, QWidget *parent)
    : QDialog(parent), m_display(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("readpx"));
    setWindowTitle(QStringLiteral("PIXLO.TXT"));
    setWindowIcon(artwork(Artwork::ProgramIcon));
    setWindowFlag(Qt::WindowMinMaxButtonsHint, true);

    auto *menuBar = new QMenuBar(this);
    QAction *close = menuBar->addAction(QStringLiteral("&CLOSE"));
    close->setObjectName(QStringLiteral("MNU_CLOSE"));
    connect(close, &QAction::triggered, this, &QDialog::reject);

    m_display->setObjectName(QStringLiteral("display"));
    m_display->setAccessibleName(QStringLiteral("Guide text"));
    m_display->setReadOnly(true);
    m_display->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_display->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_display->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_display->setFont(displayFont());
    // The style draws no focus frame around a text view: the border shows it.
    m_display->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid palette(mid); }"
                       " QPlainTextEdit:focus { border: 1px solid palette(highlight); }"));
    m_display->setPlainText(loadText(programDir + QStringLiteral("pixlo.txt")));

    // The layout keeps the text filling the window at any size, minimised included.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_display);

    resize(openingSize());
}

// 8400 x 6300 twips, widened to the text's lines in the display's font,
// which grows with the DPI; never larger than the screen.
QSize TextViewer::openingSize() const {
    const QFontMetrics metrics(m_display->font());
    int widest = 0;
    for (QTextBlock line = m_display->document()->begin(); line.isValid(); line = line.next())
        widest = std::max(widest, metrics.horizontalAdvance(line.text().left(kWidestShownColumns)));
    const int margins =
        2 * (m_display->frameWidth() + qCeil(m_display->document()->documentMargin())) +
        m_display->verticalScrollBar()->sizeHint().width() +
        metrics.averageCharWidth(); // the cursor at a line's end
    QSize size(std::max(twips(8400), widest + margins), twips(6300));
    if (const QScreen *shown = screen())
        size = size.boundedTo(shown->availableGeometry().size());
    return size;
}

} // namespace pixlo
