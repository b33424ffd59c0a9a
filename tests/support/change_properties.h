#pragma once

#include "device/capture_device.h"

namespace pixlo::test {

// Changes some of a device's properties through its setter, as one value:
// changeProperties(device, [](DeviceProperties &p) { p.hue = 7; });
template <typename Change> void changeProperties(CaptureDevice &device, Change change) {
    DeviceProperties properties = device.properties();
    change(properties);
    device.setProperties(properties);
}

} // namespace pixlo::test
