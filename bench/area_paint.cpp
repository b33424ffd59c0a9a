// pixlo-area-paint: what the GUI thread pays to show one live frame made at
// the picture area's size, two ways, in blocks that take turns: the area as
// the window has it (a QLabel with scaled contents, given
// QPixmap::fromImage(frame) once a frame; its scaling is a no-op at its own
// size), and a plain widget drawing the QImage 1:1 in its paintEvent. Each
// frame is set and painted at once (repaint()), the same two frames
// alternating; the figure is this thread's processor time per frame. Run it
// under the X server that is to show the window (DISPLAY), or offscreen.
//
//   pixlo-area-paint --frames 600

#include "bench_support.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPainter>
#include <QTextStream>

#include <ctime>

namespace {

double threadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

class ImageArea : public QWidget {
public:
    void setImage(const QImage &image) {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    QImage m_image;
};

QImage frame(const QSize &size, int seed) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x + seed) & 255, (y * 2 + seed) & 255, (x ^ y) & 255));
    return image;
}

} // namespace

int main(int argc, char *argv[]) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("frames"), QStringLiteral("Frames a way (600)."), QStringLiteral("n")});
    parser.process(app);
    const int frames = qMax(10, parser.value(QStringLiteral("frames")).toInt() ?: 600);
    const QSize area(327, 239); // the window's picture area at 96 DPI

    QLabel label;
    label.setFrameShape(QFrame::Box);
    label.setScaledContents(true);
    label.resize(area + QSize(2, 2) * label.frameWidth());
    ImageArea plain;
    plain.setAttribute(Qt::WA_OpaquePaintEvent);
    plain.resize(area);
    label.move(0, 0);
    plain.move(400, 0);
    label.show();
    plain.show();
    pixlo::bench::waitUntil([] { return false; }, 300);

    const QImage a = frame(area, 0), b = frame(area, 77);
    QVector<double> labelUs, plainUs;
    const int block = 30;
    for (int done = 0; done < frames; done += block) {
        for (int way = 0; way < 2; ++way) {
            const bool useLabel = (way + done / block) % 2 == 0;
            const double start = threadCpuUs();
            for (int i = 0; i < block; ++i) {
                const QImage &f = (i % 2) ? a : b;
                if (useLabel) {
                    label.setPixmap(QPixmap::fromImage(f));
                    label.repaint();
                } else {
                    plain.setImage(f);
                    plain.repaint();
                }
            }
            (useLabel ? labelUs : plainUs) << (threadCpuUs() - start) / block;
        }
    }
    QTextStream out(stdout);
    auto spread = [](QVector<double> s) {
        std::sort(s.begin(), s.end());
        return QStringLiteral("%1 / %2 / %3")
            .arg(s.first(), 0, 'f', 0)
            .arg(pixlo::bench::median(s), 0, 'f', 0)
            .arg(s.last(), 0, 'f', 0);
    };
    out << "| drawing a " << area.width() << " x " << area.height() << " frame on the GUI thread ("
        << QGuiApplication::platformName() << "), blocks of " << block
        << " frames taking turns | CPU per frame, us (min / median / "
        << "max of the blocks) |\n|---|--:|\n";
    out << "| QLabel with scaled contents, QPixmap::fromImage once a frame | " << spread(labelUs)
        << " |\n";
    out << "| a widget drawing the QImage 1:1 | " << spread(plainUs) << " |\n";
    return 0;
}
