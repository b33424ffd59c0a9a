#pragma once

#include "device/frame_source.h"

#include <QString>

#include <functional>

namespace pixlo {

// Decides which source frames come from for a printer port and input. The
// user's override (a GStreamer source description, from PIXLO_SOURCE) and the
// way a camera node is recognised are given once, when the resolver is made,
// so nothing is read from the process environment later.
class SourceResolver {
public:
    using CameraProbe = std::function<bool(const QString &node)>;

    // No override; cameras recognised by isVideoCaptureDevice.
    SourceResolver();
    explicit SourceResolver(const QString &sourceOverride,
                            CameraProbe isCamera = isVideoCaptureDevice);

    // The override as the user gave it in PIXLO_SOURCE, read now.
    static SourceResolver fromEnvironment();

    SourceChoice choose(int printerPort, bool cameraInput) const;
    const QString &sourceOverride() const { return m_override; }

private:
    QString m_override;
    CameraProbe m_isCamera;
};

} // namespace pixlo
