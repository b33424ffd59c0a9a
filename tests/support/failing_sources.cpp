/*
 * Gives tests of capture failures their raw material: loopback endpoints that refuse, hang or stay
 * silent, GStreamer descriptions that point at them, and a loop that drives a device through
 * failing snaps. The endpoints take whatever port the kernel hands out, and launch() writes those
 * numbers into the descriptions, so a description is good only while the FailingSources object
 * that made it lives. processFootprint() stands apart: two readings, one before and one after a
 * series of failures, show whether descriptors, threads or memory were left behind.
 */
#include "failing_sources.h"

#include "device/snappy.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pixlo::test {

namespace {

int entriesIn(const char *directory) {
    // QDir::System is needed for /proc/self/fd: its entries are links, and those to sockets and
    // pipes lead to no real path, so they would otherwise be left out.
    return QDir(QLatin1String(directory))
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
        .size();
}

// A TCP socket bound to a free port of the loopback address; -1 on failure.
int boundLoopbackSocket(sockaddr_in *address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    *address = {};
    // The port stays 0 from the clearing above, which makes bind() pick a free one; getsockname()
    // then writes the chosen port back into the caller's address.
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof *address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProcessFootprint processFootprint() {
    ProcessFootprint footprint;
    // The descriptor of the listing itself is counted too, the same each time.
    footprint.descriptors = entriesIn("/proc/self/fd");
    footprint.threads = entriesIn("/proc/self/task");
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        // The second field of statm is the resident size in pages: 2500 pages of 4096 bytes give
        // 10000 KB. If the file can't be read, residentKb stays 0.
        const QList<QByteArray> pages = statm.readAll().split(' ');
        if (pages.size() > 1)
            footprint.residentKb = pages.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
    }
    return footprint;
}

RefusingPort::RefusingPort() {
    sockaddr_in address{};
    m_socket = boundLoopbackSocket(&address); // bound, never listening
    if (m_socket >= 0)
        m_port = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    if (m_socket >= 0)
        ::close(m_socket);
}

HangingListener::HangingListener() {
    sockaddr_in address{};
    m_listener = boundLoopbackSocket(&address);
    if (m_listener < 0 || ::listen(m_listener, 0) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // With a backlog of 0 Linux queues a single connection, so the first client fills the queue
    // and the others keep it under pressure; nothing ever accepts them. The sockets are
    // non-blocking because connect() would otherwise wait here for a handshake that doesn't
    // finish.
    for (int i = 0; i < 3; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address);
        m_clients << client;
    }
}

HangingListener::~HangingListener() {
    for (int client : qAsConst(m_clients))
        ::close(client);
    if (m_listener >= 0)
        ::close(m_listener);
}

void HangingListener::release() {
    ::shutdown(m_listener, SHUT_RDWR);
}

SilentServer::SilentServer() {
    listen(QHostAddress::LocalHost);
    // One newConnection can stand for several waiting clients, hence the loop. Each socket deletes
    // itself once its peer has gone.
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = nextPendingConnection())
            connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    });
}

QStringList FailingSources::kinds() {
    return {"stream without frames",
            "TCP refused",
            "TCP never answering",
            "TCP hanging while connecting",
            "HTTP refused",
            "HTTP never answering",
            "RTSP refused",
            "RTSP never answering",
            "live source slower than the time-out"};
}

QString FailingSources::launch(const QString &kind) const {
    const QString refused = QString::number(m_refusing.port());
    const QString silent = QString::number(m_silent.serverPort());
    if (kind == "stream without frames")
        return "videotestsrc num-buffers=0";
    if (kind == "TCP refused")
        return "tcpclientsrc host=127.0.0.1 port=" + refused + " ! jpegdec";
    if (kind == "TCP never answering")
        return "tcpclientsrc host=127.0.0.1 port=" + silent + " ! jpegdec";
    if (kind == "TCP hanging while connecting")
        return "tcpclientsrc host=127.0.0.1 port=" + QString::number(m_hanging.port()) +
               " ! jpegdec";
    if (kind == "HTTP refused")
        return "souphttpsrc location=http://127.0.0.1:" + refused + "/video ! jpegdec";
    if (kind == "HTTP never answering")
        return "souphttpsrc location=http://127.0.0.1:" + silent + "/video ! jpegdec";
    if (kind == "RTSP refused")
        return "rtspsrc location=rtsp://127.0.0.1:" + refused + "/video ! decodebin";
    if (kind == "RTSP never answering")
        return "rtspsrc location=rtsp://127.0.0.1:" + silent + "/video ! decodebin";
    // A quarter of a frame per second means four seconds between frames.
    if (kind == "live source slower than the time-out")
        return "videotestsrc is-live=true ! video/x-raw,framerate=1/4";
    // An unknown kind gives an empty string, so the texts here must match those in kinds()
    // exactly.
    return {};
}

bool failSnaps(Snappy &device, int count, QString *reason) {
    QSignalSpy failed(&device, &Snappy::snapFailed);
    QSignalSpy pictures(&device, &Snappy::pictureReady);
    for (int i = 0; i < count; ++i) {
        device.snap();
        // Snap number i starts with i failures already recorded, so its own is there once the
        // count exceeds i: the third snap (i = 2) waits for a third signal. A picture at any point
        // ends the wait early and fails the whole run.
        if (!QTest::qWaitFor([&] { return failed.size() > i || !pictures.isEmpty(); }, 30000) ||
            !pictures.isEmpty())
            return false;
    }
    if (reason && !failed.isEmpty())
        *reason = failed.last().first().toString();
    return true;
}

} // namespace pixlo::test
