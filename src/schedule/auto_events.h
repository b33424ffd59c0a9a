#pragma once

#include <QObject>

namespace pixlo {

class MainWindow;

// Auto Event Control: the automatic start and stop at set times of day.
class AutoEvents : public QObject {
    Q_OBJECT
public:
    explicit AutoEvents(MainWindow &window);

    void loadTimes();        // LOAD TIMES
    void startOnLoadCheck(); // the last step of start-up

private:
    MainWindow &m_window;
};

} // namespace pixlo
