/*
 * Opens the dialogs for date-time names and skipped frames from their menu actions, and writes an
 * accepted change to the options in the program directory. The file name label follows the naming
 * model through its signals, not through the dialog code.
 */
#include "app/extra_option_menus.h"

#include "core/date_time_name_options.h"
#include "core/extra_options.h"
#include "core/naming_model.h"
#include "core/notices.h"
#include "core/warm_up_frames.h"
#include "device/capture_device.h"
#include "options/date_time_names_dialog.h"
#include "options/skip_frames_dialog.h"

#include <QAction>
#include <QLabel>

namespace pixlo {

// Qt runs slots in the order they were connected, so this object must be built after the caption's
// own update is connected.
ExtraOptionMenus::ExtraOptionMenus(const Collaborators &with) : QObject(), m_with(with) {
    connect(m_with.dateTimeNames, &QAction::triggered, this, &ExtraOptionMenus::openDateTimeNames);
    connect(m_with.skipFrames, &QAction::triggered, this, &ExtraOptionMenus::openSkipFrames);
    connect(m_with.naming, &NamingModel::dateTimeNamesChanged, this,
            &ExtraOptionMenus::showFileName);
    // After the caption's own update, which shows the counter's name.
    connect(m_with.naming, &NamingModel::fileNameChanged, this, &ExtraOptionMenus::showFileName);
}

void ExtraOptionMenus::showFileName() {
    const NamingModel &naming = *m_with.naming;
    m_with.FILEN->setText(naming.isDateTimeMode() ? naming.dateTimePattern()
                                                  : naming.composedFileName());
}

void ExtraOptionMenus::openDateTimeNames() {
    NamingModel &naming = *m_with.naming;
    // The dialog works on the model itself, so a copy taken beforehand is needed to see whether
    // anything changed.
    const DateTimeNameOptions before = DateTimeNameOptions::of(naming);
    DateTimeNamesDialog dialog(naming, m_with.typeText, *m_with.clock, m_with.dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const DateTimeNameOptions after = DateTimeNameOptions::of(naming);
    if (after.on == before.on && after.pattern == before.pattern)
        return;
    ExtraOptions options(m_with.programDir);
    QString error;
    if (!DateTimeNameOptions::write(options, after, &error))
        tell(error);
}

void ExtraOptionMenus::openSkipFrames() {
    SkipFramesDialog dialog(m_with.device->properties().warmUpFrames, m_with.dialogParent);
    if (dialog.exec() != QDialog::Accepted ||
        dialog.frames() == m_with.device->properties().warmUpFrames)
        return;
    const int frames = dialog.frames();
    // The device gets the count before it is written, so a failed write does not hold back the new
    // setting.
    m_with.device->setWarmUpFrames(frames);
    ExtraOptions options(m_with.programDir);
    QString error;
    if (!warm_up_frames::write(options, frames, &error))
        tell(error);
}

// A failed write that gives no reason shows no notice.
void ExtraOptionMenus::tell(const QString &problem) {
    if (!problem.isEmpty())
        m_with.notices->notify(QStringLiteral("Pixlo"), problem);
}

} // namespace pixlo
