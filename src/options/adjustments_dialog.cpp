/*
 * Builds the picture adjustments dialog from two tables and moves values between its widgets, the
 * capture device and the output options. The constructor creates the widgets, connects them and
 * ends with load(), which fills them from the device and the options. Until OK, changes live in
 * the widgets alone; onOk() writes the output options first and then the device's properties. The
 * table of adjustments and m_sliders share one index, so a slider finds its property by position.
 */
#include "options/adjustments_dialog.h"

#include "core/output_options.h"
#include "device/capture_device.h"
#include "options/adjustment_slider.h"
#include "windows/enter_clicks_button.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pixlo {

namespace {

struct AdjustmentRow {
    const char *sliderName;
    const char *heading;
    const char *valueLabelName;
    const char *headingColour; // nullptr: the normal text colour
    // Pointer to member: load() reads and onOk() writes the field through it, so one table row
    // ties a slider to its property.
    int DeviceProperties::*property;
};

// Left to right, which is also the order in which OK writes the device.
const AdjustmentRow Adjustments[] = {
    {"V_brite", "Brightness", "sb", nullptr, &DeviceProperties::brightness},
    {"V_cont", "Contrast", "SC", nullptr, &DeviceProperties::contrast},
    {"V_pict", "Picture", "SP", nullptr, &DeviceProperties::pictureLevel},
    {"V_sharp", "Sharpness", "SS", nullptr, &DeviceProperties::sharpness},
    {"V_colour", "Color", "SCOLOUR", nullptr, &DeviceProperties::color},
    {"V_hue", "Hue", "SHUE", nullptr, &DeviceProperties::hue},
    {"V_red", "Red", "SRED", "red", &DeviceProperties::red},
    {"V_green", "Green", "SGREEN", "green", &DeviceProperties::green},
    {"V_blue", "Blue", "SBLUE", "blue", &DeviceProperties::blue},
};

// The depth goes into the list as item data; load() finds the entry by that number and onOk()
// reads it back, so the text is free to differ.
struct DepthRow {
    const char *text;
    int depth;
};

// The first row is also what RESET selects, by index 0: 24 bit.
const DepthRow Depths[] = {
    {"24 bit (True Color)", 24},
    {"16 bit (64K colors)", 16},
    {"8 bit (256 colors)", 8},
    {"4 bit (16 colors)", 4},
};

// The name serves as both the caption and the object name.
QPushButton *plainButton(const QString &name, QWidget *parent) {
    auto *button = new QPushButton(name, parent);
    button->setObjectName(name);
    button->setAutoDefault(false); // none of them is the default: Enter elsewhere presses none
    clickOnEnter(button);
    return button;
}

} // namespace

AdjustmentsDialog::AdjustmentsDialog(CaptureDevice &device, OutputOptions &output, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_device(device), m_output(output) {
    setObjectName(QStringLiteral("adj"));
    setWindowTitle(QStringLiteral("Adjustments"));

    auto *sliders = new QGridLayout;
    int column = 0;
    // Each adjustment takes two grid columns, the slider in the first and its value in the second,
    // with the heading across both: the third one, Picture, starts at column 4.
    for (const AdjustmentRow &row : Adjustments) {
        auto *heading = new QLabel(QString::fromLatin1(row.heading), this);
        if (row.headingColour)
            heading->setStyleSheet(QStringLiteral("color: %1;").arg(row.headingColour));
        auto *slider = new AdjustmentSlider(this);
        slider->setObjectName(QString::fromLatin1(row.sliderName));
        slider->setMinimumHeight(150);
        heading->setBuddy(slider);
        auto *valueLabel = new QLabel(this);
        valueLabel->setObjectName(QString::fromLatin1(row.valueLabelName));
        // Room for the widest value, so that the labels keep their width while a slider moves from
        // 0 to -50.
        valueLabel->setMinimumWidth(
            valueLabel->fontMetrics().horizontalAdvance(QStringLiteral("-50 ")));
        connect(slider, &AdjustmentSlider::adjustmentChanged, valueLabel,
                [valueLabel](int value) { valueLabel->setNum(value); });
        sliders->addWidget(heading, 0, column, 1, 2, Qt::AlignHCenter);
        sliders->addWidget(slider, 1, column, Qt::AlignHCenter);
        sliders->addWidget(valueLabel, 1, column + 1);
        // Appended in table order, which keeps m_sliders[i] paired with Adjustments[i].
        m_sliders << slider;
        column += 2;
    }

    m_depth = new QComboBox(this);
    m_depth->setObjectName(QStringLiteral("IBit"));
    m_depth->setEditable(false);
    for (const DepthRow &row : Depths)
        m_depth->addItem(QString::fromLatin1(row.text), row.depth);
    m_palette = new QCheckBox(QStringLiteral("Optimize Pallette"), this);
    m_palette->setObjectName(QStringLiteral("OP"));
    m_palette->setChecked(true);

    auto *ok = plainButton(QStringLiteral("OK"), this);
    auto *reset = plainButton(QStringLiteral("RESET"), this);
    auto *cancel = plainButton(QStringLiteral("CANCEL"), this);
    m_cancel = cancel;

    auto *options = new QHBoxLayout;
    auto *depthCaption = new QLabel(QStringLiteral("Colors:"), this);
    depthCaption->setBuddy(m_depth);
    options->addWidget(depthCaption);
    options->addWidget(m_depth);
    options->addWidget(m_palette);
    options->addStretch();
    options->addWidget(ok);
    options->addWidget(reset);
    options->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sliders);
    layout->addLayout(options);
    // The window follows the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &AdjustmentsDialog::onOk);
    connect(reset, &QPushButton::clicked, this, &AdjustmentsDialog::onReset);
    connect(cancel, &QPushButton::clicked, this, &AdjustmentsDialog::onCancel);

    // Comes last because it needs every widget in place and the value labels already connected to
    // their sliders.
    load();
}

void AdjustmentsDialog::load() {
    const DeviceProperties &properties = m_device.properties();
    for (int i = 0; i < m_sliders.size(); ++i) {
        // A value outside -50..50 (only an edited settings file brings one)
        // shows at the nearer end, and OK would store that end.
        m_sliders[i]->setAdjustment(properties.*Adjustments[i].property);
        // A scroll bar signals only a change of value: a property of 0 leaves a new slider at 0,
        // and without this its label would stay empty.
        emit m_sliders[i]->adjustmentChanged(m_sliders[i]->adjustment()); // label even if unmoved
    }
    m_palette->setChecked(m_output.optimizePalette());
    // A depth missing from the table, such as 32, leaves the list with no selection, and onOk()
    // then keeps the stored depth.
    m_depth->setCurrentIndex(m_depth->findData(m_output.colourDepth())); // -1: no row
}

void AdjustmentsDialog::onOk() {
    // The depth and the palette are output options: the settings keep them
    // from there, and the device follows them.
    if (m_depth->currentIndex() >= 0)
        m_output.setColourDepth(m_depth->currentData().toInt());
    m_output.setOptimizePalette(m_palette->isChecked());
    // A copy of the present properties, taken after the output options are set: fields that no
    // slider covers go back as they are now.
    DeviceProperties properties = m_device.properties();
    for (int i = 0; i < m_sliders.size(); ++i)
        properties.*Adjustments[i].property = m_sliders[i]->adjustment();
    m_device.setProperties(properties);
    accept();
}

// Changes the widgets only. The device and the output options keep their values until OK, so
// CANCEL after RESET still discards everything.
void AdjustmentsDialog::onReset() {
    m_palette->setChecked(true);
    m_depth->setCurrentIndex(0);
    for (AdjustmentSlider *slider : qAsConst(m_sliders))
        slider->setAdjustment(0);
}

void AdjustmentsDialog::onCancel() {
    // Calls done() directly, since reject() is overridden here to do nothing and would leave the
    // dialog open.
    done(QDialog::Rejected);
}

void AdjustmentsDialog::reject() {}

void AdjustmentsDialog::closeEvent(QCloseEvent *event) {
    // onCancel() hides the dialog, so the test below then accepts the event. If CANCEL is disabled
    // the dialog stays visible and the close is refused.
    if (isVisible() && m_cancel->isEnabled())
        onCancel();
    event->setAccepted(!isVisible());
}

} // namespace pixlo
