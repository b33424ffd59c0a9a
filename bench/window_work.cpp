// pixlo-window-work: the window's own work per picture. The real program
// (its root, its windows, the real device on the built-in source), in
// process, in a temporary program directory whose pixlo.ini starts a run of
// interval 1 at load; the main window shown on the platform in force
// (offscreen, or the X server of $DISPLAY). Over the measured seconds it
// counts, per picture saved, what the GUI thread did for the window:
//  - repaint passes (a top-level window's UpdateRequest: one paint of it),
//  - widget paints (Paint events), by widget with --widgets,
//  - caption changes and icon changes (a top-level window's WindowTitleChange
//    and WindowIconChange),
//  - enable/disable changes (a widget's EnabledChange, a menu item's
//    ActionChanged to the menu bar),
//  - every event the GUI thread delivered,
// and the GUI thread's own CPU time per picture (CLOCK_THREAD_CPUTIME_ID).
//
//   pixlo-window-work [--seconds 10] [--warm-up 3] [--size 320x240] [--type JPG] [--widgets]

#include "bench_support.h"

#include "app/main_window.h"
#include "app/pixlo_app.h"
#include "device/snappy.h"
#include "device/source_resolver.h"
#include "settings/settings_format.h"
#include "text/clock.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <cstdio>
#include <memory>

using namespace pixlo;

namespace {

qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Counts {
    qint64 repaintPasses = 0, widgetPaints = 0, captions = 0, icons = 0, enables = 0, events = 0;
    QMap<QString, qint64> paintsByWidget;
    QMap<int, qint64> eventsByType;
};

class EventCounter : public QObject {
public:
    bool counting = false;
    Counts counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!counting)
            return false;
        ++counts.events;
        ++counts.eventsByType[int(event->type())];
        auto *widget = qobject_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::UpdateRequest:
            counts.repaintPasses += widget && widget->isWindow() ? 1 : 0;
            break;
        case QEvent::Paint:
            ++counts.widgetPaints;
            if (widget)
                ++counts.paintsByWidget[widget->objectName().isEmpty()
                                            ? QLatin1String(widget->metaObject()->className())
                                            : widget->objectName()];
            break;
        case QEvent::WindowTitleChange:
            counts.captions += widget && widget->isWindow() ? 1 : 0;
            break;
        case QEvent::WindowIconChange:
            counts.icons += widget && widget->isWindow() ? 1 : 0;
            break;
        case QEvent::EnabledChange:
            counts.enables += widget ? 1 : 0;
            break;
        case QEvent::ActionChanged:
            counts.enables += widget && widget->inherits("QMenuBar") ? 1 : 0;
            break;
        default:
            break;
        }
        return false;
    }
};

bool prepareDirectory(const QString &dir, const QSize &size, const QString &type) {
    StoredSettings s;
    s.startOnLoad = true;
    s.interval = QStringLiteral("1");
    s.fileType = type;
    s.snapWidth = size.width();
    s.snapHeight = size.height();
    s.directory = dir + QLatin1Char('/');
    s.printerPort = bench::portWithoutCamera();
    QFile file(dir + QStringLiteral("/pixlo.ini"));
    return file.open(QIODevice::WriteOnly) &&
           file.write(formatSettings(s, QStringLiteral("version 2.08"))) > 0;
}

int picturesIn(const QString &path) {
    static const QRegularExpression name(QStringLiteral("^PX_\\d{5}\\.\\w+$"));
    int count = 0;
    for (const QString &entry : QDir(path).entryList(QDir::Files))
        count += name.match(entry).hasMatch() ? 1 : 0;
    return count;
}

void waitFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[]) {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none"); // as the program does
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Measured seconds."),
                      QStringLiteral("s"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("warm-up"), QStringLiteral("Seconds before measuring."),
                      QStringLiteral("s"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Snap size, WxH."),
                      QStringLiteral("size"), QStringLiteral("320x240")});
    parser.addOption({QStringLiteral("type"), QStringLiteral("Picture type."),
                      QStringLiteral("type"), QStringLiteral("JPG")});
    parser.addOption({QStringLiteral("widgets"), QStringLiteral("Paints by widget as well.")});
    parser.addOption({QStringLiteral("events"), QStringLiteral("Events by type as well.")});
    parser.process(app);
    const QStringList wh = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());

    QTemporaryDir dir;
    if (!dir.isValid() ||
        !prepareDirectory(dir.path(), size, parser.value(QStringLiteral("type")))) {
        std::fprintf(stderr, "pixlo-window-work: cannot prepare a program directory\n");
        return 1;
    }
    QDir::setCurrent(dir.path());
    auto clock = std::make_unique<SystemClock>();
    auto device = std::make_unique<Snappy>(SourceResolver::fromEnvironment(), clock.get());
    PixloApp pixlo(std::move(clock), std::move(device), dir.path());
    pixlo.startUp();
    pixlo.window().show();

    EventCounter counter;
    app.installEventFilter(&counter);
    waitFor(parser.value(QStringLiteral("warm-up")).toInt() * 1000);
    const int before = picturesIn(dir.path());
    const qint64 cpuBefore = threadCpuNs();
    counter.counting = true;
    waitFor(parser.value(QStringLiteral("seconds")).toInt() * 1000);
    counter.counting = false;
    const qint64 cpu = threadCpuNs() - cpuBefore;
    const int pictures = picturesIn(dir.path()) - before;
    if (pictures <= 0) {
        std::fprintf(stderr, "pixlo-window-work: no picture was saved\n");
        return 1;
    }
    const Counts &c = counter.counts;
    const auto per = [pictures](qint64 n) { return double(n) / pictures; };
    std::printf("pictures %d\nrepaint_passes %.2f\nwidget_paints %.2f\ncaptions %.2f\nicons "
                "%.2f\nenables %.2f\nevents %.2f\ngui_cpu_ms %.3f\n",
                pictures, per(c.repaintPasses), per(c.widgetPaints), per(c.captions), per(c.icons),
                per(c.enables), per(c.events), cpu / 1e6 / pictures);
    if (parser.isSet(QStringLiteral("widgets")))
        for (auto it = c.paintsByWidget.cbegin(); it != c.paintsByWidget.cend(); ++it)
            std::printf("paints %s %.2f\n", qPrintable(it.key()), per(it.value()));
    if (parser.isSet(QStringLiteral("events")))
        for (auto it = c.eventsByType.cbegin(); it != c.eventsByType.cend(); ++it)
            std::printf("event %d %.2f\n", it.key(), per(it.value()));
    std::fflush(stdout);
    // Kill rather than close: closing asks about saving the settings.
    std::_Exit(0);
}
