#pragma once

#include "device/picture_type.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

namespace pixlo {

// One of the five snap sizes, in the order of the "Snap Size" menu.
struct SnapSize {
    int width;
    int height;
    const char *caption; // the SSIZE caption, "640 x 480"
};

// The sixth item of the menu: no scaling.
inline QString sourceSizeCaption() {
    return QStringLiteral("Source Size");
}

constexpr std::array<SnapSize, 5> kSnapSizes{{{320, 240, "320 x 240"},
                                              {500, 375, "500 x 375"},
                                              {640, 480, "640 x 480"},
                                              {800, 600, "800 x 600"},
                                              {1500, 1125, "1500 x 1125"}}};

// The snap size of that width; none for any other width.
std::optional<SnapSize> snapSizeOfWidth(int width);

// The JPEG quality a user can choose, in the quality dialog and on the
// command line. A settings file may hold any other 16-bit number: it is kept
// as it stands (the encoder clamps it), so that a file read and saved again
// is unchanged.
constexpr int kLowestJpegQuality = 40;
constexpr int kHighestJpegQuality = 100;
constexpr int kDefaultJpegQuality = 60;
bool isChoosableJpegQuality(double quality);

// How a snap is written: the picture type, the snap size (always one of
// kSnapSizes), the JPEG quality, the colour depth and whether the palette is
// optimised. The "File type" and "Snap Size" menus, the captions and the JPEG
// quality dialog show and edit it; every change is a signal.
class OutputOptions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    PictureType pictureType() const { return m_type; }
    void setPictureType(PictureType type);
    // Whether the JPEG quality applies to the type in force.
    bool takesQuality() const { return pictureTypeRow(m_type).takesQuality; }

    const SnapSize &snapSize() const { return kSnapSizes[m_size]; }
    // False, and nothing changed, for a width that is no snap size.
    bool selectSnapSize(int width);

    // "Source Size": the frame kept as the source gives it. The snap size
    // above stays as it was (pixlo.ini keeps it), in force again once this
    // is turned off.
    bool keepsSourceSize() const { return m_keepSourceSize; }
    void setKeepSourceSize(bool on);
    // The SSIZE caption: the snap size's, or "Source Size".
    QString sizeCaption() const;

    int jpegQuality() const { return m_jpegQuality; }
    void setJpegQuality(int quality);

    int colourDepth() const { return m_colourDepth; }
    void setColourDepth(int depth);

    bool optimizePalette() const { return m_optimizePalette; }
    void setOptimizePalette(bool on);

signals:
    void pictureTypeChanged(PictureType type);
    void snapSizeChanged(const SnapSize &size);
    void keepSourceSizeChanged(bool on);
    void jpegQualityChanged(int quality);
    void colourDepthChanged(int depth);
    void optimizePaletteChanged(bool on);

private:
    PictureType m_type = kDefaultPictureType;
    std::size_t m_size = 0;
    bool m_keepSourceSize = false;
    int m_jpegQuality = kDefaultJpegQuality;
    int m_colourDepth = 24;
    bool m_optimizePalette = true;
};

} // namespace pixlo
