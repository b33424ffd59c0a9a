#pragma once

#include "device/capture_device.h"

#include <QElapsedTimer>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>

class QCommandLineParser;

// What the benchmark tools share: statistics, the sizes and types, the two
// settings they compare, and the picture options of the command line.
namespace pixlo::bench {

// The median of the samples; 0 for none.
double median(QVector<double> samples);
// The p-th percentile (0..100, nearest rank); 0 for none.
double percentile(QVector<double> samples, double p);
// A duration in milliseconds as the tables show it ("12.3").
QString ms(double milliseconds);

// The five snap sizes and four picture types, in menu order.
const QVector<QSize> &snapSizes();
const QStringList &pictureTypes();
// "1500x1125" -> 1500 x 1125; an invalid size for anything else.
QSize parseSize(const QString &text);

// Every adjustment moved off neutral, black and white off, with an optimised
// 8-bit palette: the heaviest processing a snap can ask for.
void applyEveryAdjustment(DeviceProperties &p);
// The same as pixlo-convert options, for a table's legend.
QString everyAdjustmentOptions();

// A printer port without a camera at its node, so that Snappy uses the
// built-in test source; 0 when all three have one.
int portWithoutCamera();

// The DeviceProperties picture fields as options: --brightness 30 --depth 8
// --optimize ... (a value outside its range is refused).
void addPictureOptions(QCommandLineParser &parser);
// --quality goes to save.
bool readPictureOptions(const QCommandLineParser &parser, DeviceProperties *p, SaveRequest *save,
                        QString *error);

// Runs the event loop until done() holds or timeoutMs has passed; done()'s
// last answer.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// The longest stall of the GUI thread's event loop: a 1 ms heartbeat timer
// on that thread, and the longest gap between two of its ticks since the
// last restart().
class StallMeter {
public:
    StallMeter();
    void restart();
    double longestMs() const { return m_longestMs; }
    // The most processor time the GUI thread spent between two ticks: the
    // longest stall of its own making, whatever else a busy machine runs
    // meanwhile (a stall far longer than this is the scheduler's).
    double longestWorkMs() const { return m_longestWorkMs; }

private:
    QElapsedTimer m_clock;
    QTimer m_heartbeat;
    qint64 m_lastTickNs = 0;
    qint64 m_lastTickCpuNs = 0;
    double m_longestMs = 0;
    double m_longestWorkMs = 0;
};

} // namespace pixlo::bench
