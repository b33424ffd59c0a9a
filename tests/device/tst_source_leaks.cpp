#include "device/snappy.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace pixlo;

namespace {
int openDescriptors() {
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}
int threads() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
}

class SourceLeaksTest : public QObject {
    Q_OBJECT
private slots:
    void probe_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("timeout");
        QTest::newRow("empty") << "videotestsrc num-buffers=0" << 3000;
        QTest::newRow("refused") << "tcpclientsrc host=127.0.0.1 port=1 ! jpegdec" << 3000;
        QTest::newRow("silent") << "tcpclientsrc host=127.0.0.1 port=%1 ! jpegdec" << 300;
        QTest::newRow("slow") << "videotestsrc is-live=true ! video/x-raw,framerate=1/4" << 300;
    }
    void probe() {
        QFETCH(QString, source);
        QFETCH(int, timeout);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> clients;
        connect(&server, &QTcpServer::newConnection, [&] { while (auto *c = server.nextPendingConnection()) clients << c; });
        if (source.contains("%1")) source = source.arg(server.serverPort());
        Snappy device{SourceResolver(source)};
        device.setGrabTimeout(timeout);
        QSignalSpy failed(&device, &Snappy::snapFailed);
        for (int i = 0; i < 25; ++i) {
            device.snap();
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), i + 1, 10000);
            if (i % 10 == 0 || i == 24) qInfo("%d: fds %d threads %d being stopped %d: %s", i, openDescriptors(), threads(), device.sourcesBeingStopped(), qPrintable(failed.last().first().toString()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(device.sourcesBeingStopped(), 0, 10000);
        qInfo("end: fds %d threads %d", openDescriptors(), threads());
    }
};

QTEST_MAIN(SourceLeaksTest)
#include "tst_source_leaks.moc"
