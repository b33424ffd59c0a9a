#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pixlo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe in a signal handler: it writes the
// signal's number into a pipe that the event loop watches.
int signalPipe[2] = {-1, -1};
// Which of kSignals this program catches: a signal ignored when it started
// (`nohup`, a background job of a script) stays ignored, as its starter asked.
bool caught[sizeof kSignals / sizeof kSignals[0]] = {};

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (handler != SIG_DFL) {
            struct sigaction before = {};
            caught[i] =
                ::sigaction(kSignals[i], nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
        }
        if (caught[i])
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return; // the signals keep their default action
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    setHandler(onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    setHandler(SIG_DFL);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationSignals::readSignal() {
    char byte = 0;
    while (::read(signalPipe[0], &byte, 1) == 1)
        emit received(static_cast<unsigned char>(byte));
}

void endOnTerminationSignals(TerminationSignals &caught) {
    QObject::connect(&caught, &TerminationSignals::received, &caught, [](int signalNumber) {
        QCoreApplication::exit(TerminationSignals::exitStatusFor(signalNumber));
    });
}

} // namespace pixlo
