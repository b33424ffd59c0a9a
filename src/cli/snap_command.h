#pragma once

#include "cli/snap_plan.h"

#include <QObject>

namespace pixlo {
class CaptureDevice;
}

namespace pixlo::cli {

// Takes one picture with the device as the window's timed snap does (abort,
// prepare, snap) and saves it by the plan: through the device's own save, so
// that the file is whole or not there at all, or encoded onto standard
// output. finished() comes once, later, through the event loop.
class SnapCommand : public QObject {
    Q_OBJECT
public:
    SnapCommand(CaptureDevice &device, SnapPlan plan, QObject *parent = nullptr);

    void start();

signals:
    // ok false: error says why, in one line.
    void finished(bool ok, const QString &error);
    // Something the user is told that does not fail the snap.
    void notice(const QString &text);

private:
    void onPictureReady();
    void end(bool ok, const QString &error);

    CaptureDevice &m_device;
    const SnapPlan m_plan;
    bool m_ended = false;
};

// The device's save of its picture as request asks: the one call of the
// device's save path.
bool saveThroughDevice(CaptureDevice &device, const SaveRequest &request, QString *error);

// The device's picture encoded as request's type and quality and written
// whole to the open file descriptor fd.
bool writePictureTo(int fd, const CaptureDevice &device, const SaveRequest &request,
                    QString *error);

} // namespace pixlo::cli
