#include "device/capture_device.h"

namespace pixlo {

void CaptureDevice::startSave(const SaveRequest &request) {
    QString error;
    const bool saved = savePicture(request, &error);
    QMetaObject::invokeMethod(
        this, [this, saved, error] { emit saveFinished(saved, error); }, Qt::QueuedConnection);
}

} // namespace pixlo
