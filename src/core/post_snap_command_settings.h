#pragma once

#include <QObject>
#include <QString>

namespace pixlo {

// The command line run after every saved snap, as the user set it. A
// command is set while the line is not empty; the menu item's check mark
// shows that.
class PostSnapCommandSettings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString commandLine() const { return m_commandLine; }
    bool isSet() const { return !m_commandLine.isEmpty(); }
    void setCommandLine(const QString &commandLine);

signals:
    void commandLineChanged(const QString &commandLine);

private:
    QString m_commandLine;
};

} // namespace pixlo
