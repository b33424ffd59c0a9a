#include "device/capture_device.h"

namespace pixlo {

void CaptureDevice::startSave() {
    QString error;
    const bool saved = savePicture(&error);
    QMetaObject::invokeMethod(
        this, [this, saved, error] { emit saveFinished(saved, error); }, Qt::QueuedConnection);
}

} // namespace pixlo
