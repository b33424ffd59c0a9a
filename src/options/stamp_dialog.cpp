/*
 * Turns stamp settings into controls and back. The constructor fills the controls, stamp()
 * collects them into a new StampSettings, and showExample() formats that same result, so the
 * example follows what a caller would receive. Editing the pattern or the title refreshes the
 * example, and the check box enables or greys the other controls. The settings passed in are not
 * changed; the caller reads stamp() once the dialog is accepted.
 */
#include "options/stamp_dialog.h"

#include "core/date_time_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <initializer_list>
#include <iterator>

namespace pixlo {

namespace {

// In the order of the corner box.
constexpr StampCorner kCorners[] = {StampCorner::TopLeft, StampCorner::TopRight,
                                    StampCorner::BottomLeft, StampCorner::BottomRight};

// A line of the stamp is one line on the picture: far less than this.
constexpr int kLongestText = 200;

} // namespace

// The example time is kept as given, so the example line does not advance while the dialog is
// open.
StampDialog::StampDialog(const StampSettings &stamp, const QDateTime &exampleTime, QWidget *parent)
    : QDialog(parent), m_example(exampleTime) {
    setObjectName(QStringLiteral("STAMP"));
    setWindowTitle(QStringLiteral("Picture Stamp"));

    stampOn = new QCheckBox(QStringLiteral("&Draw the date and time on each picture"), this);
    stampOn->setObjectName(QStringLiteral("stampOn"));
    stampOn->setChecked(stamp.on);

    pattern = new QLineEdit(stamp.pattern, this);
    pattern->setObjectName(QStringLiteral("stampPattern"));
    // setMaxLength() also cuts text already in the box, so a longer stored pattern is shown, and
    // returned by stamp(), shortened to 200 characters.
    pattern->setMaxLength(kLongestText);
    pattern->setAccessibleName(QStringLiteral("Date and time"));
    auto *fields = new QLabel(date_time_names::fieldsHelp(), this);
    fields->setWordWrap(true);

    title = new QLineEdit(stamp.title, this);
    title->setObjectName(QStringLiteral("stampTitle"));
    title->setMaxLength(kLongestText);
    title->setAccessibleName(QStringLiteral("Title"));

    corner = new QComboBox(this);
    corner->setObjectName(QStringLiteral("stampCorner"));
    corner->setAccessibleName(QStringLiteral("Corner"));
    // The captions must stay in the order of kCorners, because the index is all that links them:
    // index 2 is "Bottom left" here and StampCorner::BottomLeft there.
    corner->addItems({QStringLiteral("Top left"), QStringLiteral("Top right"),
                      QStringLiteral("Bottom left"), QStringLiteral("Bottom right")});
    // A corner that is not in the table leaves the box at its first entry, Top left.
    for (int i = 0; i < int(std::size(kCorners)); ++i) {
        if (kCorners[i] == stamp.corner)
            corner->setCurrentIndex(i);
    }

    heightPercent = new QSpinBox(this);
    heightPercent->setObjectName(QStringLiteral("stampHeight"));
    heightPercent->setAccessibleName(QStringLiteral("Text height"));
    // The range has to be in force before the value is set, as the spin box clamps a value to the
    // range it has at that moment.
    heightPercent->setRange(StampSettings::kSmallestPercent, StampSettings::kLargestPercent);
    heightPercent->setSuffix(QStringLiteral(" % of the picture's height"));
    heightPercent->setValue(qBound(StampSettings::kSmallestPercent, stamp.heightPercent,
                                   StampSettings::kLargestPercent));

    example = new QLabel(this);
    example->setObjectName(QStringLiteral("stampExample"));
    example->setAccessibleName(QStringLiteral("Example"));
    // With the label's automatic format, a title such as "<b>Lab</b>" would be rendered as markup
    // instead of being shown as typed.
    example->setTextFormat(Qt::PlainText);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Date and &time:"), pattern);
    form->addRow(QString(), fields);
    form->addRow(QStringLiteral("T&itle:"), title);
    form->addRow(QStringLiteral("&Corner:"), corner);
    form->addRow(QStringLiteral("Text &height:"), heightPercent);
    form->addRow(QStringLiteral("Example:"), example);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stampOn);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected after the controls are filled, so filling them runs no slot; the two direct calls
    // below give the first display. showExample() reads the controls through stamp(), so they must
    // all exist by then.
    connect(stampOn, &QCheckBox::toggled, this, &StampDialog::showEnabled);
    connect(pattern, &QLineEdit::textChanged, this, &StampDialog::showExample);
    connect(title, &QLineEdit::textChanged, this, &StampDialog::showExample);
    showExample();
    showEnabled();
}

StampSettings StampDialog::stamp() const {
    StampSettings shown;
    shown.on = stampOn->isChecked();
    shown.pattern = pattern->text();
    shown.title = title->text();
    // A combo box without a selection reports -1; the bound turns that into 0, Top left, and keeps
    // the index inside the table.
    shown.corner = kCorners[qBound(0, corner->currentIndex(), int(std::size(kCorners)) - 1)];
    shown.heightPercent = heightPercent->value();
    return shown;
}

void StampDialog::showExample() {
    example->setText(stampLine(stamp(), m_example));
}

// Greyed while the stamp is off, and kept: turning it on again finds them as
// they were.
void StampDialog::showEnabled() {
    const bool on = stampOn->isChecked();
    // The element type is spelled out because the controls are pointers to different classes, from
    // which a bare braced list could not deduce a common type.
    for (QWidget *control :
         std::initializer_list<QWidget *>{pattern, title, corner, heightPercent, example})
        control->setEnabled(on);
}

} // namespace pixlo
