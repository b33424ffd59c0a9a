/*
 * Hands the current options to the device, then connects each change signal so that the device
 * follows. The two lambdas serve both steps, so a first value and a later change take the same
 * way.
 */
#include "core/device_option_feed.h"

#include "core/output_options.h"
#include "core/source_options_model.h"
#include "device/capture_device.h"

namespace pixlo {

void feedDeviceFromOptions(CaptureDevice &device, const OutputOptions &output,
                           const SourceOptionsModel &source) {
    const auto giveSnapSize = [&device, &output] {
        device.setSnapSize(output.snapSize().width, output.snapSize().height);
    };
    // The device takes these four in one call, so a change to one sends all of them again.
    const auto giveSourceOptions = [&device, &source] {
        device.setSourceOptions(source.stillVideo(), source.cameraInput(), source.colourMode(),
                                !source.noMonitor());
    };
    giveSnapSize();
    device.setColourDepth(output.colourDepth());
    device.setOptimizePalette(output.optimizePalette());
    device.setKeepSourceSize(output.keepsSourceSize());
    giveSourceOptions();

    // A direct connection runs inside the emit, so the device has the new value before the
    // emitting call goes on.
    const auto direct = Qt::DirectConnection;
    QObject::connect(&output, &OutputOptions::snapSizeChanged, &device, giveSnapSize, direct);
    QObject::connect(&output, &OutputOptions::colourDepthChanged, &device,
                     &CaptureDevice::setColourDepth, direct);
    QObject::connect(&output, &OutputOptions::optimizePaletteChanged, &device,
                     &CaptureDevice::setOptimizePalette, direct);
    QObject::connect(&output, &OutputOptions::keepSourceSizeChanged, &device,
                     &CaptureDevice::setKeepSourceSize, direct);
    // The list builds only while the four signals share one signature. Their argument is dropped,
    // as the lambda reads the model itself.
    for (auto changed :
         {&SourceOptionsModel::stillVideoChanged, &SourceOptionsModel::cameraInputChanged,
          &SourceOptionsModel::colourModeChanged, &SourceOptionsModel::noMonitorChanged})
        QObject::connect(&source, changed, &device, giveSourceOptions, direct);
}

} // namespace pixlo
