#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace pixlo {

class ClickableImage;

// The small always-on-top window that stands in for the main window while the
// program works unattended: the run lamp (`stat`) and the countdown (`tn`).
// It is built once; shows and hides keep its place, size and stacking.
class StatusWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatusWindow(QWidget *parent = nullptr);

    void setLamp(const QPixmap &picture);
    // What a screen reader says for the lamp: the run's state.
    void setLampName(const QString &name);
    void setCountdown(const QString &text);
    QString countdownText() const;

signals:
    // A click on the lamp picture; the main window swaps itself back in.
    void lampClicked();
    // Closed through the window manager: the main window comes back as for a
    // click, so the program never runs on with no window at all.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ClickableImage *m_stat;
    // The lamp given while the window was hidden, drawn when it shows: a
    // hidden window's new picture would only lay it out again for nobody.
    QPixmap m_hiddenLamp;
    QLabel *m_tn;
};

} // namespace pixlo
