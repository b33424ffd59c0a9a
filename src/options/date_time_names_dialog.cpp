/*
 * Lets the user switch date and time names on or off and edit their pattern, with a live preview.
 * Each edit of the pattern runs showPreview(), which asks the naming model for the name it would
 * give at the clock's present time. The model's settings change only in accept(), once the pattern
 * has passed its check.
 */
#include "options/date_time_names_dialog.h"

#include "core/date_time_names.h"
#include "core/naming_model.h"
#include "text/clock.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace pixlo {

// The naming model and the clock are held by reference and must outlive the dialog. typeText is
// called anew for each preview, so it must stay callable as long.
DateTimeNamesDialog::DateTimeNamesDialog(NamingModel &naming, std::function<QString()> typeText,
                                         const Clock &clock, QWidget *parent)
    : QDialog(parent), m_naming(naming), m_typeText(std::move(typeText)), m_clock(clock) {
    setObjectName(QStringLiteral("DATETIMENAMES"));
    setWindowTitle(tr("Date and Time Names"));

    dateTimeOn = new QCheckBox(tr("&Name pictures by the date and time of the snap"), this);
    dateTimeOn->setObjectName(QStringLiteral("dateTimeOn"));
    dateTimeOn->setChecked(naming.isDateTimeMode());

    namePattern = new QLineEdit(naming.dateTimePattern(), this);
    namePattern->setObjectName(QStringLiteral("namePattern"));
    auto *fields = new QLabel(date_time_names::fieldsHelp(), this);
    fields->setObjectName(QStringLiteral("nameFields"));
    namePreview = new QLabel(this);
    namePreview->setObjectName(QStringLiteral("namePreview"));
    namePreview->setWordWrap(true);
    // Shows the name or reason literally; otherwise a pattern with something like <b> in it could
    // be taken for rich text.
    namePreview->setTextFormat(Qt::PlainText);
    namePreview->setAccessibleName(tr("Next name"));

    auto *form = new QFormLayout;
    auto *patternLabel = new QLabel(tr("&Pattern:"), this);
    patternLabel->setBuddy(namePattern);
    namePattern->setAccessibleName(tr("Pattern"));
    form->addRow(patternLabel, namePattern);
    form->addRow(QString(), fields);
    form->addRow(tr("Next name:"), namePreview);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DateTimeNamesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dateTimeOn);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(namePattern, &QLineEdit::textChanged, this, &DateTimeNamesDialog::showPreview);
    // The initial text was set before the connection above, so the first preview has to be asked
    // for here.
    showPreview();
}

void DateTimeNamesDialog::showPreview() {
    QString reason;
    // An empty path means the pattern gave no name, and the reason is shown instead. Otherwise
    // only the file name appears, without its directory.
    const QString path = m_naming.dateTimeFileName(namePattern->text(), m_typeText(),
                                                   m_clock.localDateTime(), &reason);
    namePreview->setText(path.isEmpty() ? reason : QFileInfo(path).fileName());
}

void DateTimeNamesDialog::accept() {
    QString reason;
    // Checked even when the box is off, because the pattern is stored either way.
    if (!date_time_names::isValidPattern(namePattern->text(), &reason)) {
        namePreview->setText(reason);
        namePattern->setFocus();
        return;
    }
    m_naming.setDateTimeNames(dateTimeOn->isChecked(), namePattern->text());
    QDialog::accept();
}

} // namespace pixlo
