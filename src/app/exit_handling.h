#pragma once

#include <QObject>

#include <QList>

#include <functional>

class QAction;
class QCloseEvent;
class QLineEdit;
class QWidget;

namespace pixlo {

class CaptureDevice;
class MessagePresenter;
class RunState;
class SettingsStore;

// Leaving the program: "E&xit", "Exit + Save Setting" and closing the main
// window, each only while idle (no automatic run and no snap under way). The
// program always ends at once through one of these, never by an ordinary
// close.
class ExitHandling : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        QAction *exit_pixlo = nullptr, *MNU_ES = nullptr;
        QLineEdit *AE_start = nullptr, *AE_stop = nullptr;
        const RunState *run = nullptr;
        CaptureDevice *device = nullptr;
        MessagePresenter *messages = nullptr;
        SettingsStore *settingsStore = nullptr;
        QList<QWidget *> windows; // hidden as the program ends
    };
    explicit ExitHandling(const Collaborators &with);

    // The main window's close event: refused while not idle, else the device
    // is aborted and the exit question decides.
    void closeRequested(QCloseEvent *event);

    // Ends the event loop; replaceable so that tests can see the end without
    // leaving their own loop.
    std::function<void()> quitApplication;

    // True once the program has begun to end.
    bool isEnding() const { return m_ending; }

public slots:
    // "E&xit" (Ctrl+X): ends without saving and without asking.
    void exitWithoutSaving();
    // "Exit + Save Setting": saves, then ends without asking. A failed save
    // has been shown to the user and keeps the program open.
    void exitAndSave();

protected:
    // Ctrl+X in the Auto Event time boxes is Exit, not the boxes' Cut.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // No automatic run and no snap in progress.
    bool isIdle() const;
    void endProgram();

    const Collaborators m_with;
    bool m_ending = false;
    bool m_asking = false;
};

} // namespace pixlo
