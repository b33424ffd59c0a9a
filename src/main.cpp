#include "app/main_window.h"
#include "device/snappy.h"
#include "text/clock.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixlo"));
    pixlo::SystemClock clock;
    pixlo::Snappy device;
    pixlo::MainWindow window(clock, device);
    window.startUp();
    window.show();
    return QApplication::exec();
}
