/*
 * Holds a capture device's settings and passes each change through setProperties: a setter copies
 * the current properties, changes its own fields and hands the whole copy on, so that the revision
 * count and the source check apply to all of them. The default startSave saves on the calling
 * thread and reports the result through the event loop.
 */
#include "device/capture_device.h"

namespace pixlo {

void CaptureDevice::setProperties(const DeviceProperties &properties) {
    // Compared before the assignment below, which overwrites the old port and input.
    const bool sourceMayDiffer = properties.printerPort != m_properties.printerPort ||
                                 properties.cameraInput != m_properties.cameraInput;
    m_properties = properties;
    // Counts up even when the new properties equal the old ones.
    ++m_propertiesRevision;
    // Comes after the new properties are stored, so that an override of reviewSource can read them
    // through properties().
    if (sourceMayDiffer)
        reviewSource();
}

namespace {

// The device's properties with one value changed by change.
template <typename Change>
DeviceProperties changed(const DeviceProperties &properties, Change change) {
    DeviceProperties result = properties;
    change(result);
    return result;
}

} // namespace

void CaptureDevice::setSnapSize(int width, int height) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) {
        p.snapWidth = width;
        p.snapHeight = height;
    }));
}

void CaptureDevice::setKeepSourceSize(bool on) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.keepSourceSize = on; }));
}

void CaptureDevice::setColourDepth(int depth) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.colorDepth = depth; }));
}

void CaptureDevice::setOptimizePalette(bool on) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.optimizePalette = on; }));
}

void CaptureDevice::setSourceOptions(bool stillVideo, bool cameraInput, bool colourMode,
                                     bool monitorConnected) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) {
        p.stillVideo = stillVideo ? 1 : 0;
        p.cameraInput = cameraInput;
        p.colorMode = colourMode;
        p.monitorConnected = monitorConnected ? 1 : 0;
    }));
}

void CaptureDevice::choosePrinterPort(int port) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) {
        p.printerPort = port;
        p.portChosen = true;
    }));
}

void CaptureDevice::setStamp(const StampSettings &stamp) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.stamp = stamp; }));
}

void CaptureDevice::setWarmUpFrames(int frames) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.warmUpFrames = frames; }));
}

void CaptureDevice::setFreeSpaceGuardMb(int mb) {
    setProperties(changed(m_properties, [&](DeviceProperties &p) { p.freeSpaceGuardMb = mb; }));
}

void CaptureDevice::startSave(const SaveRequest &request) {
    QString error;
    const bool saved = savePicture(request, &error);
    // Queued even on the same thread, so that saveFinished is not emitted inside this call. The
    // lambda captures saved and error by value because it runs after these locals are gone; it is
    // dropped if the device is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, saved, error] { emit saveFinished(saved, error); }, Qt::QueuedConnection);
}

} // namespace pixlo
