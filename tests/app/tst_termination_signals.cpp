#include "core/termination_signals.h"

#include <QtTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace pixlo;

class TerminationSignalsTest : public QObject {
    Q_OBJECT
private slots:
    // A program whose GUI thread is held up (a blocking open, a thread that
    // never joins) never reads the signal's pipe: it must end all the same,
    // with the signal's status, rather than only to SIGKILL.
    void aHeldUpProgramStillEnds_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void aHeldUpProgramStillEnds() {
        QFETCH(int, signalNumber);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            TerminationSignals caught;
            ::kill(::getpid(), signalNumber);
            // The event loop never runs again; a sleep cut short by a signal
            // is simply taken up again.
            for (int second = 0; second < 30; ++second)
                ::sleep(1);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), TerminationSignals::exitStatusFor(signalNumber));
    }
};

QTEST_GUILESS_MAIN(TerminationSignalsTest)
#include "tst_termination_signals.moc"
