/*
 * Keeps an override and a camera probe, and hands both to chooseSource() at each decision.
 */
#include "device/source_resolver.h"

namespace pixlo {

SourceResolver::SourceResolver() : SourceResolver(QString()) {}

SourceResolver::SourceResolver(const QString &sourceOverride, CameraProbe isCamera)
    : m_override(sourceOverride), m_isCamera(std::move(isCamera)) {}

SourceResolver SourceResolver::fromEnvironment() {
    // The variable is read only here, so a later change to it needs a new resolver.
    return SourceResolver(qEnvironmentVariable("PIXLO_SOURCE"));
}

SourceChoice SourceResolver::choose(int printerPort, bool cameraInput) const {
    return chooseSource(printerPort, cameraInput, m_override, m_isCamera);
}

} // namespace pixlo
