/*
 * Lets the user pick a JPEG quality with a slider and stores it in the output options on OK. The
 * slider writes its value into a read-only text box, and onOk() takes the number from that box,
 * not from the slider. The box can therefore hold a value the slider cannot reach, which load()
 * uses for a stored quality outside the range. Cancel leaves the options untouched, as nothing is
 * written before OK.
 */
#include "options/jpeg_quality_dialog.h"

#include "core/output_options.h"
#include "options/focus_scroll_bar.h"
#include "text/numeric_text.h"
#include "windows/enter_clicks_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pixlo {

JpegQualityDialog::JpegQualityDialog(OutputOptions &options, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_options(options) {
    setObjectName(QStringLiteral("jpgq"));
    setWindowTitle(QStringLiteral("Set J-PEG Quality"));

    auto *caption = new QLabel(
        QStringLiteral("J-PEG Quality (%1-%2)").arg(kLowestJpegQuality).arg(kHighestJpegQuality),
        this);
    caption->setObjectName(QStringLiteral("Label1"));

    m_slider = new FocusScrollBar(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("jq"));
    m_slider->setRange(kLowestJpegQuality, kHighestJpegQuality);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
    // Set before valueChanged is connected, so it does not reach the box; load() then moves the
    // slider to the present quality.
    m_slider->setValue(70);
    m_slider->setMinimumWidth(200);

    m_valueBox = new QLineEdit(this);
    m_valueBox->setObjectName(QStringLiteral("jpg_set"));
    caption->setBuddy(m_slider);
    m_valueBox->setAccessibleName(QStringLiteral("Chosen quality"));
    m_valueBox->setReadOnly(true);
    m_valueBox->setFrame(false);
    m_valueBox->setAlignment(Qt::AlignCenter);
    m_valueBox->setMaxLength(6);
    QPalette colours = m_valueBox->palette();
    colours.setColor(QPalette::Text, Qt::darkRed);
    // Gives the box the button colour as its background, so that it looks like a label rather than
    // a field to type in.
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    m_valueBox->setPalette(colours);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Enter counts only in the value box; Esc cancels through reject().
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    clickOnEnter(ok);
    clickOnEnter(cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_slider);
    layout->addWidget(m_valueBox);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The link runs one way: text put into the box by load() or onOk() does not move the slider.
    connect(m_slider, &QScrollBar::valueChanged, this,
            [this](int value) { m_valueBox->setText(QString::number(value)); });
    connect(m_valueBox, &QLineEdit::returnPressed, this, &JpegQualityDialog::onOk);
    connect(ok, &QPushButton::clicked, this, &JpegQualityDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &JpegQualityDialog::reject);

    load();
}

void JpegQualityDialog::load() {
    const int quality = m_options.jpegQuality();
    // Written directly rather than left to the slider: setValue() emits nothing when the value
    // stays the same, so a quality of 70 would leave the box empty.
    m_valueBox->setText(QString::number(quality));
    if (isChoosableJpegQuality(quality)) {
        m_slider->setValue(quality);
    } else {
        // Only an edited settings file brings such a value: show it as it
        // is, with the slider at the nearer end, and leave the value alone.
        const QSignalBlocker blocker(m_slider);
        // With its signals blocked, the slider cannot overwrite the out-of-range number in the box
        // with the end it is moved to.
        m_slider->setValue(quality < kLowestJpegQuality ? kLowestJpegQuality : kHighestJpegQuality);
    }
}

void JpegQualityDialog::onOk() {
    // Greater than one below the lowest: a fraction there rounds into range.
    const double value = numericValue(m_valueBox->text());
    if (value > kLowestJpegQuality - 1 && value <= kHighestJpegQuality) {
        m_options.setJpegQuality(qRound(value));
        accept();
    } else {
        // A stored quality outside the range ends up here as well: the same number is written back
        // and the dialog stays open until the slider is moved or Cancel is pressed.
        m_valueBox->setText(QString::number(m_options.jpegQuality()));
    }
}

} // namespace pixlo
