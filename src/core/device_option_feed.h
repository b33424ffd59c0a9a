#pragma once

namespace pixlo {

class CaptureDevice;
class OutputOptions;
class SourceOptionsModel;

// The one place where the option models hand their values to the device:
// the values in force now, then each change as it is made. The connections
// last as long as the device and the models do.
void feedDeviceFromOptions(CaptureDevice &device, const OutputOptions &output,
                           const SourceOptionsModel &source);

} // namespace pixlo
