#include "core/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace pixlo {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe in a signal handler: it writes the
// signal's number into a pipe that the event loop watches.
int signalPipe[2] = {-1, -1};
// What each signal did before, put back at the end.
struct sigaction previous[std::size(kSignals)];
// The first signal caught, for the backstop's exit status.
volatile sig_atomic_t firstSignal = 0;

// Should the orderly end not come in time (the GUI thread held up in a
// system call, a thread that does not join), the process ends anyway: the
// kernel frees the lock, and a picture not yet linked into place has no name.
void onGraceOver(int) {
    ::_exit(TerminationSignals::exitStatusFor(firstSignal));
}

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    if (firstSignal == 0) {
        firstSignal = signalNumber;
        ::alarm(TerminationSignals::kGraceSeconds);
    }
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void catchSignals() {
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction backstop = action;
    backstop.sa_handler = onGraceOver;
    ::sigaction(SIGALRM, &backstop, nullptr);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        // One ignored when the program started (`nohup`, a script's
        // background job) stays ignored, as its starter asked.
        if (previous[i].sa_handler != SIG_IGN)
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

void restoreSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return; // the signals keep their default action
    }
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    catchSignals();
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    restoreSignals();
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
