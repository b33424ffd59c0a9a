#pragma once

#include <QObject>

class QCloseEvent;

namespace pixlo {

class MainWindow;

// Leaving the program: only while idle.
class ExitHandling : public QObject {
    Q_OBJECT
public:
    explicit ExitHandling(MainWindow &window);

    void closeRequested(QCloseEvent *event);

private:
    MainWindow &m_window;
};

} // namespace pixlo
