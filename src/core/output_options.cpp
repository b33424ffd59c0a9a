/*
 * Keeps the choices for writing a snap and signals real changes. The setters return early on an
 * equal value, so a menu or dialog that writes back what it was just told does not set off another
 * signal. The snap size is held as an index into kSnapSizes, which keeps it to a size of that
 * table.
 */
#include "core/output_options.h"

namespace pixlo {

std::optional<SnapSize> snapSizeOfWidth(int width) {
    for (const SnapSize &size : kSnapSizes) {
        if (size.width == width)
            return size;
    }
    return std::nullopt;
}

bool isChoosableJpegQuality(double quality) {
    // NaN fails both comparisons and is refused.
    return quality >= kLowestJpegQuality && quality <= kHighestJpegQuality;
}

void OutputOptions::setPictureType(PictureType type) {
    if (m_type == type)
        return;
    m_type = type;
    emit pictureTypeChanged(type);
}

bool OutputOptions::selectSnapSize(int width) {
    for (std::size_t i = 0; i < kSnapSizes.size(); ++i) {
        if (kSnapSizes[i].width != width)
            continue;
        // Choosing the current size again emits nothing but still returns true: the result tells
        // whether the width is known, not whether it changed.
        if (m_size != i) {
            m_size = i;
            emit snapSizeChanged(kSnapSizes[i]);
        }
        return true;
    }
    return false;
}

void OutputOptions::setKeepSourceSize(bool on) {
    if (m_keepSourceSize == on)
        return;
    m_keepSourceSize = on;
    emit keepSourceSizeChanged(on);
}

QString OutputOptions::sizeCaption() const {
    return m_keepSourceSize ? sourceSizeCaption() : QLatin1String(snapSize().caption);
}

void OutputOptions::setJpegQuality(int quality) {
    if (m_jpegQuality == quality)
        return;
    // No range check here, since numbers from a settings file may lie outside the choosable range.
    m_jpegQuality = quality;
    emit jpegQualityChanged(quality);
}

void OutputOptions::setColourDepth(int depth) {
    if (m_colourDepth == depth)
        return;
    m_colourDepth = depth;
    emit colourDepthChanged(depth);
}

void OutputOptions::setOptimizePalette(bool on) {
    if (m_optimizePalette == on)
        return;
    m_optimizePalette = on;
    emit optimizePaletteChanged(on);
}

} // namespace pixlo
