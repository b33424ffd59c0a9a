#pragma once

#include "device/picture_type.h"

#include <QString>

#include <optional>
#include <vector>

namespace pixlo {

// The values of pixlo.ini, one member (or two) per line after the header.
// The member defaults are what reading the default file gives.
struct StoredSettings {
    bool stillVideo = false;                                 // "Still Video" checked
    bool tapeInput = true;                                   // "Tape Input" checked
    bool noMonitor = true;                                   // "No Monitor Connected" checked
    int jpegQuality = 60;                                    // JPEG quality
    QString interval = QStringLiteral("10");                 // the interval caption
    QString fileType = pictureTypeText(kDefaultPictureType); // SaveFileType
    int snapWidth = 320;
    int snapHeight = 240;
    bool counterMode = true;               // Counter (else Same Filename)
    QString name = QStringLiteral("PX_");  // prefix or fixed name
    QString counter = QStringLiteral("0"); // FSTART as written, its number as read
    QString directory;                     // written whole, read as a field
    QString directoryLine;                 // as read: the whole line
    QString calval = QStringLiteral("0");  // calibrated minimum caption
    bool exactMode = false;                // "Exact (Must  calibrate)"
    bool quickAdd = true;                  // "Add Mode"
    bool autoLoad = false;                 // "Auto Load Times"
    bool autoSave = false;                 // "Auto Save"
    bool startOnLoad = false;              // "Start on Load"
    QString aeStart;                       // start time text
    QString aeStop;                        // stop time text
    bool aePanel = false;                  // "Auto Event Control" checked
    QString command;                       // command line after each snap
    bool colorMode = true;                 // ColorMode
    int brightness = 0;
    int contrast = 0;
    int pictureLevel = 0;
    int sharpness = 0;
    bool noDelayOnStart = true; // "No Delay on Start click"
    bool snapNowDelay = false;  // "Do not stop automatic - delay timer"
    int color = 0;
    int hue = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    std::optional<int> printerPort; // none = empty line
    bool optimizePalette = true;
    int colorDepth = 24;
};

// The lines of pixlo.ini after the header, line 1, each numbered by its
// place in the file.
enum class SettingsLine {
    StillVideo = 2,
    TapeInput,
    NoMonitor,
    JpegQuality,
    Interval,
    FileType,
    SnapSize,
    CounterMode,
    Name,
    Counter,
    Directory,
    Calval,
    ExactMode,
    QuickAdd,
    AutoLoad,
    AutoSave,
    StartOnLoad,
    AeStart,
    AeStop,
    AePanel,
    Command,
    ColorMode,
    Brightness,
    Contrast,
    PictureLevel,
    Sharpness,
    NoDelayOnStart,
    SnapNowDelay,
    Color,
    Hue,
    Red,
    Green,
    Blue,
    PrinterPort,
    OptimizePalette,
    ColorDepth,
};

constexpr int lineNumber(SettingsLine line) {
    return static_cast<int>(line);
}

// Everything the file says about one line.
struct SettingsLineRow {
    SettingsLine line;
    // The line of the default file.
    QString defaultText;
    // Files of this version and older end before this line; the values they
    // lack stay as the device has them.
    double absentUpToVersion;
    // Reads the line's text into its values; false, with the reason, when
    // the text cannot be read (the file is then taken as damaged).
    bool (*read)(const QString &text, StoredSettings &values, QString *why);
    // The line's written form of its values, without the line end.
    QString (*write)(const StoredSettings &values);
};

// Every line after the header, one row each, in file order.
const std::vector<SettingsLineRow> &settingsLines();

// The header of line 1, followed at once by the version caption.
QString settingsHeader(const QString &versionCaption);

} // namespace pixlo
