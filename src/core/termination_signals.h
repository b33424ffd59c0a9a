#pragma once

#include <QObject>

class QSocketNotifier;

namespace pixlo {

// Turns SIGTERM, SIGINT (Ctrl+C in a terminal) and SIGHUP into an orderly end
// through the event loop, so that what the program holds is let go as on
// Exit: a picture half written beside its name is removed and pixlo.lock is
// freed. Left to the default action, these signals ended the program on the
// spot. Settings are not saved, as with Exit. While an object lives, the
// signals are caught (but those ignored when the program started, as under
// `nohup`, which stay ignored); one object at a time. An orderly end that
// has not come kGraceSeconds after the first signal is cut short with the
// same status.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // The exit status after a signal: the shell's 128 + its number.
    static int exitStatusFor(int signalNumber) { return 128 + signalNumber; }
    static constexpr unsigned kGraceSeconds = 2;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

// Ends the application's event loop (every nested one too) with the
// signal's status when one comes.
void endOnTerminationSignals(TerminationSignals &caught);

} // namespace pixlo
