#include "app/exit_handling.h"

#include "windows/message_presenter.h"
#include "core/run_state.h"
#include "device/capture_device.h"
#include "app/settings_store.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace pixlo {

ExitHandling::ExitHandling(const Collaborators &with)
    : quitApplication([] { QCoreApplication::exit(0); }), m_with(with) {
    connect(m_with.exit_pixlo, &QAction::triggered, this, &ExitHandling::exitWithoutSaving);
    connect(m_with.MNU_ES, &QAction::triggered, this, &ExitHandling::exitAndSave);
    for (QLineEdit *box : {m_with.AE_start, m_with.AE_stop})
        box->installEventFilter(this);
}

bool ExitHandling::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (QKeySequence(key->key() | int(key->modifiers())) == m_with.exit_pixlo->shortcut()) {
            // Left to the shortcut, as a menu command's key is everywhere
            // else in the window.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ExitHandling::isIdle() const {
    // A snap keeps the controls locked until its save step; aborting the
    // device under it would drop a picture the user asked for.
    return m_with.run->isIdle();
}

void ExitHandling::exitWithoutSaving() {
    if (!isIdle())
        return;
    m_with.device->abort();
    endProgram();
}

void ExitHandling::exitAndSave() {
    if (!isIdle())
        return;
    m_with.device->abort();
    if (!m_with.settingsStore->saveSettings())
        return;
    endProgram();
}

void ExitHandling::closeRequested(QCloseEvent *event) {
    // Quitting may close the window once more; the decision is made already.
    if (m_ending) {
        event->accept();
        return;
    }
    event->ignore();
    // One question at a time: a close request that comes while it is open
    // (the system asking again) waits for its answer.
    if (!isIdle() || m_asking)
        return;
    m_with.device->abort();

    m_asking = true;
    const QMessageBox::StandardButton answer = m_with.messages->ask(
        QMessageBox::Question, QStringLiteral("Pixlo Exit"),
        QStringLiteral("Do you want to save settings before exiting PIXLO?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    m_asking = false;
    // The timers go on while the question is open: a timed start may have
    // begun a run meanwhile, and a run is never cut off.
    if (!isIdle())
        return;
    switch (answer) {
    case QMessageBox::Yes:
        if (!m_with.settingsStore->saveSettings())
            return;
        break;
    case QMessageBox::No:
        break;
    default:
        return;
    }
    event->accept();
    endProgram();
}

void ExitHandling::endProgram() {
    m_ending = true;
    for (QWidget *window : m_with.windows)
        window->hide();
    quitApplication();
}

} // namespace pixlo
