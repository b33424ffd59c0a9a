/*
 * Takes one picture with a capture device and delivers it either through the device's own save or
 * encoded onto standard output. start() sets the device going and gives no result itself; the
 * device's signals bring the outcome to onPictureReady() or straight to end(). All outcomes meet
 * in end(), which reports the first one through finished().
 */
#include "cli/snap_command.h"

#include "device/capture_device.h"
#include "device/file_replacement.h"
#include "device/picture_writer.h"
#include "text/one_line.h"

namespace pixlo::cli {

bool saveThroughDevice(CaptureDevice &device, const SaveRequest &request, QString *error) {
    return device.savePicture(request, error);
}

bool writePictureTo(int fd, const CaptureDevice &device, const SaveRequest &request,
                    QString *error) {
    QByteArray encoded;
    // The picture is encoded in full before the first byte goes out, so a failed encoding leaves
    // fd untouched.
    if (!encodePicture(device.picture(), request.type, request.jpegQuality, &encoded, error))
        return false;
    return writeWholly(fd, encoded, error);
}

SnapCommand::SnapCommand(CaptureDevice &device, SnapPlan plan, QObject *parent)
    : QObject(parent), m_device(device), m_plan(std::move(plan)) {
    connect(&m_device, &CaptureDevice::pictureReady, this, &SnapCommand::onPictureReady);
    connect(&m_device, &CaptureDevice::snapFailed, this, [this](const QString &reason) {
        end(false, QStringLiteral("no picture was taken: %1").arg(oneLine(reason)));
    });
    connect(&m_device, &CaptureDevice::sourceNotice, this,
            [this](const QString &text) { emit notice(oneLine(text)); });
}

void SnapCommand::start() {
    // The port and the input come with the properties: the source is
    // decided again for them.
    m_device.setProperties(m_plan.properties);
    m_device.abort();
    m_device.prepareToSnap();
    m_device.snap(m_plan.save);
}

void SnapCommand::onPictureReady() {
    QString error;
    if (m_plan.toStandardOutput) {
        if (!writePictureTo(1, m_device, m_plan.save, &error))
            return end(false, QStringLiteral("cannot write the picture to standard output: %1")
                                  .arg(oneLine(error)));
        return end(true, QString());
    }
    if (!saveThroughDevice(m_device, m_plan.save, &error))
        return end(false,
                   QStringLiteral("cannot save %1: %2").arg(m_plan.save.fileName, oneLine(error)));
    end(true, QString());
}

void SnapCommand::end(bool ok, const QString &error) {
    // Only the first outcome counts. m_ended is set before abort(), so a signal the device raises
    // while aborting cannot report a second one.
    if (m_ended)
        return;
    m_ended = true;
    m_device.abort();
    emit finished(ok, error);
}

} // namespace pixlo::cli
