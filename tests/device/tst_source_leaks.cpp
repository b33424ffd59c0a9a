#include "device/snappy.h"
#include "failing_sources.h"

#include <QtTest>

#include <glib.h>
#include <sys/resource.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Lowers the limit of open descriptors for the life of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t descriptors) {
        if (getrlimit(RLIMIT_NOFILE, &m_previous) != 0)
            return;
        rlimit lowered = m_previous;
        lowered.rlim_cur = descriptors;
        m_active = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() {
        if (m_active)
            setrlimit(RLIMIT_NOFILE, &m_previous);
    }
    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    bool m_active = false;
};

// Collects the critical messages a GLib log domain gives while it lives.
class CriticalLog {
public:
    explicit CriticalLog(const char *domain) : m_domain(domain) {
        m_handler = g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL), &collect, this);
    }
    ~CriticalLog() { g_log_remove_handler(m_domain, m_handler); }
    QStringList messages;

private:
    static void collect(const gchar *, GLogLevelFlags, const gchar *message, gpointer log) {
        static_cast<CriticalLog *>(log)->messages << QString::fromUtf8(message);
    }
    const char *m_domain;
    guint m_handler = 0;
};

} // namespace

// A camera that is down overnight fails every snap: each failure must give
// back every descriptor and thread its source took, however it failed.
class SourceLeaksTest : public QObject {
    Q_OBJECT
private slots:
    void failedSnapsGiveBackWhatTheyTook_data() {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : FailingSources::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void failedSnapsGiveBackWhatTheyTook() {
        QFETCH(QString, kind);
        FailingSources sources;
        Snappy device{SourceResolver(sources.launch(kind))};
        // Short, so that many failures come quickly: these sources never give
        // a frame, however long the wait.
        device.setGrabTimeout(100);

        // The first failures load plug-ins and start GStreamer's own threads.
        QString reason;
        QVERIFY(failSnaps(device, 5, &reason));
        QVERIFY2(!reason.contains("has no element"), qPrintable(reason)); // the source was made
        QTRY_COMPARE(device.sourcesBeingStopped(), 0);
        const ProcessFootprint before = processFootprint();

        QVERIFY(failSnaps(device, 30));
        QTRY_COMPARE(device.sourcesBeingStopped(), 0);
        // Counted once things closing by themselves have closed (the server's
        // end of a connection, an idle thread of GStreamer's pool).
        QTRY_VERIFY2_WITH_TIMEOUT(processFootprint().descriptors <= before.descriptors,
                                  qPrintable(QString("%1 descriptors before, %2 after")
                                                 .arg(before.descriptors)
                                                 .arg(processFootprint().descriptors)),
                                  20000);
        QTRY_VERIFY2_WITH_TIMEOUT(processFootprint().threads <= before.threads,
                                  qPrintable(QString("%1 threads before, %2 after")
                                                 .arg(before.threads)
                                                 .arg(processFootprint().threads)),
                                  20000);
    }

    // With few descriptors to spare, a leak soon leaves GStreamer unable to
    // make a pipeline's bus (its socket pair), and every snap after that
    // complains; failures that give everything back never get there.
    void manyFailuresWithFewDescriptorsToSpare() {
        FailingSources sources;
        Snappy device{SourceResolver(sources.launch("stream without frames"))};
        QVERIFY(failSnaps(device, 5));
        QTRY_COMPARE(device.sourcesBeingStopped(), 0);
        const DescriptorLimit limit(processFootprint().descriptors + 24);
        QVERIFY(limit.isActive());
        CriticalLog criticals("GStreamer");
        QVERIFY(failSnaps(device, 40));
        QVERIFY2(criticals.messages.isEmpty(), qPrintable(criticals.messages.join('\n')));
    }
};

QTEST_MAIN(SourceLeaksTest)
#include "tst_source_leaks.moc"
