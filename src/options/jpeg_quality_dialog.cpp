#include "options/jpeg_quality_dialog.h"

#include "device/capture_device.h"
#include "options/focus_scroll_bar.h"
#include "text/numeric_text.h"
#include "windows/enter_clicks_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pixlo {

namespace {
constexpr int LowestQuality = 40;
constexpr int HighestQuality = 100;
} // namespace

JpegQualityDialog::JpegQualityDialog(CaptureDevice &device, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_device(device) {
    setObjectName(QStringLiteral("jpgq"));
    setWindowTitle(QStringLiteral("Set J-PEG Quality"));

    auto *caption = new QLabel(QStringLiteral("J-PEG Quality (40-100)"), this);
    caption->setObjectName(QStringLiteral("Label1"));

    m_slider = new FocusScrollBar(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("jq"));
    m_slider->setRange(LowestQuality, HighestQuality);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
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

    connect(m_slider, &QScrollBar::valueChanged, this,
            [this](int value) { m_valueBox->setText(QString::number(value)); });
    connect(m_valueBox, &QLineEdit::returnPressed, this, &JpegQualityDialog::onOk);
    connect(ok, &QPushButton::clicked, this, &JpegQualityDialog::onOk);
    connect(cancel, &QPushButton::clicked, this, &JpegQualityDialog::reject);

    load();
}

void JpegQualityDialog::load() {
    const int quality = m_device.properties().jpegQuality;
    m_valueBox->setText(QString::number(quality));
    if (quality >= LowestQuality && quality <= HighestQuality) {
        m_slider->setValue(quality);
    } else {
        // Only an edited settings file brings such a value: show it as it
        // is, with the slider at the nearer end, and leave the device alone.
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(quality < LowestQuality ? LowestQuality : HighestQuality);
    }
}

void JpegQualityDialog::onOk() {
    const double value = numericValue(m_valueBox->text());
    if (value > LowestQuality - 1 && value <= HighestQuality) {
        m_device.properties().jpegQuality = qRound(value);
        m_acceptedText = m_valueBox->text();
        accept();
    } else {
        m_valueBox->setText(QString::number(m_device.properties().jpegQuality));
    }
}

} // namespace pixlo
