/*
 * Shows the run lamp and the countdown in a small fixed-size window on top of the others. The
 * owner pushes pictures, names and texts in through the setters; clicks on the lamp and closing go
 * back out as signals, and the window itself decides nothing about the main window. A lamp set
 * while hidden waits in m_hiddenLamp until showEvent draws it.
 */
#include "windows/status_window.h"

#include "windows/artwork.h"
#include "windows/clickable_image.h"
#include "windows/fitting_label.h"
#include "windows/twips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace pixlo {

StatusWindow::StatusWindow(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_stat(new ClickableImage(this)), m_tn(new FittingLabel(this)) {
    setObjectName(QStringLiteral("stats"));
    setWindowTitle(QStringLiteral("PIXLO"));

    m_stat->setObjectName(QStringLiteral("stat"));
    // 480 twips make 32 pixels at 96 DPI.
    m_stat->setFixedSize(twips(480), twips(480));
    m_stat->setPixmap(artwork(Artwork::ProgramIcon));
    m_stat->setAccessibleDescription(QStringLiteral("Space shows the main window"));
    connect(m_stat, &ClickableImage::clicked, this, &StatusWindow::lampClicked);

    // A countdown from the longest interval (eight digits) is drawn smaller
    // rather than cut.
    m_tn->setObjectName(QStringLiteral("tn"));
    m_tn->setTextFormat(Qt::PlainText);
    m_tn->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    m_tn->setFont(font);
    QPalette palette = m_tn->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_tn->setPalette(palette);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addWidget(m_stat, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_tn, 1);

    // Placed and sized once; later shows and hides leave both as they are.
    // 111 x 60 pixels at 96 DPI, grown with the font.
    move(0, 0);
    setFixedSize(twips(1665), twips(900));
}

void StatusWindow::setLamp(const QPixmap &picture) {
    if (isVisible()) {
        m_stat->setPixmap(picture);
        return;
    }
    // Only the latest picture is kept; earlier ones given while hidden are replaced undrawn.
    m_hiddenLamp = picture;
}

void StatusWindow::showEvent(QShowEvent *event) {
    // Null means no lamp was set while hidden, so the picture already on the label stays. Clearing
    // it afterwards keeps a later show from bringing back an old lamp.
    if (!m_hiddenLamp.isNull()) {
        m_stat->setPixmap(m_hiddenLamp);
        m_hiddenLamp = QPixmap();
    }
    QWidget::showEvent(event);
}

void StatusWindow::setLampName(const QString &name) {
    m_stat->setAccessibleName(name);
}

void StatusWindow::setCountdown(const QString &text) {
    m_tn->setText(text);
}

void StatusWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    // Sent after the base class has handled the event.
    emit closed();
}

QString StatusWindow::countdownText() const {
    return m_tn->text();
}

} // namespace pixlo
