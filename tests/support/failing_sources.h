#pragma once

#include <QList>
#include <QString>
#include <QTcpServer>

namespace pixlo {
class Snappy;
}

namespace pixlo::test {

// What the process holds, from /proc/self: open descriptors, threads and
// resident memory.
struct ProcessFootprint {
    int descriptors = 0;
    int threads = 0;
    qint64 residentKb = 0;
};
ProcessFootprint processFootprint();

// A local port nothing listens on: a connection to it is refused at once.
// The port stays bound while the object lives, so no one else takes it.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

// A local listener whose accept queue is full: a connection to it hangs in
// the handshake, as one to a camera behind a lossy link does, until the
// queue is drained.
class HangingListener {
public:
    HangingListener();
    ~HangingListener();
    HangingListener(const HangingListener &) = delete;
    HangingListener &operator=(const HangingListener &) = delete;
    quint16 port() const { return m_port; }
    // Lets hanging connections through (refused once the listener is gone).
    void release();

private:
    int m_listener = -1;
    QList<int> m_clients;
    quint16 m_port = 0;
};

// A server that accepts every connection and never says a word, as a camera
// whose stream has stalled; it closes its end when the client goes.
class SilentServer : public QTcpServer {
public:
    SilentServer();
};

// Sources that never give a frame, each failing its own way, with the ports
// they talk to. launch(kind) is the GStreamer description for one of kinds().
class FailingSources {
public:
    static QStringList kinds();
    QString launch(const QString &kind) const;

private:
    RefusingPort m_refusing;
    HangingListener m_hanging;
    SilentServer m_silent;
};

// Runs `count` snaps on the device one after another, each to its failure;
// false when one ended otherwise or not at all. reason: the last failure's.
bool failSnaps(Snappy &device, int count, QString *reason = nullptr);

} // namespace pixlo::test
