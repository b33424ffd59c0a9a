/*
 * Checks how stored settings become device properties and how they fill the picture type and
 * quality used for saving. Both take the number of the last line the settings file had: values on
 * later lines are ignored, and the device or the output options keep what they held before. The
 * tests therefore start from a device or options with known, different values, so that a value
 * left alone can be told from one written. No window or device is involved, just values passed in
 * and compared.
 */
#include "settings/device_settings_rules.h"
#include "settings/settings_fill.h"
#include "settings/settings_models.h"

#include <QtTest>

using namespace pixlo;

// Test columns are stored as variants, which need these types registered with Qt's metatype
// system. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(StoredSettings)
Q_DECLARE_METATYPE(DeviceProperties)
Q_DECLARE_METATYPE(PictureType)

namespace {

// Stands for a complete file, with the colour depth line taken as the last. If a line that these
// rules use is added after it, this constant has to move along.
constexpr int kEveryLine = lineNumber(SettingsLine::ColorDepth);

// Every property, one per line, so that a failed comparison shows which.
QString describe(const DeviceProperties &p) {
    // Three texts are formatted separately and then joined: each run of arg() calls binds to the
    // literal before it, and each literal counts its markers from %1 again. The arguments must
    // follow the order of the markers. A property missing here is not compared by the tests at
    // all.
    return QStringLiteral(
               "optimizePalette %1\n"
               "stillVideo %2\nprinterPort %3\nportChosen %4\ncameraInput %5\ncolorMode %6\n")
               .arg(p.optimizePalette)
               .arg(p.stillVideo)
               .arg(p.printerPort)
               .arg(p.portChosen)
               .arg(p.cameraInput)
               .arg(p.colorMode) +
           QStringLiteral("hue %1\ncolor %2\nbrightness %3\ncontrast %4\npictureLevel %5\n"
                          "sharpness %6\nred %7\ngreen %8\nblue %9\n")
               .arg(p.hue)
               .arg(p.color)
               .arg(p.brightness)
               .arg(p.contrast)
               .arg(p.pictureLevel)
               .arg(p.sharpness)
               .arg(p.red)
               .arg(p.green)
               .arg(p.blue) +
           QStringLiteral("monitorConnected %1\nsnap %2x%3\ncolorDepth %4\n")
               .arg(p.monitorConnected)
               .arg(p.snapWidth)
               .arg(p.snapHeight)
               .arg(p.colorDepth);
}

// A device whose every value differs from the defaults and from the
// settings below, so that a value left alone shows.
DeviceProperties earlierDevice() {
    DeviceProperties p;
    p.optimizePalette = false;
    p.stillVideo = 1;
    p.printerPort = 3;
    p.cameraInput = true;
    p.colorMode = false;
    p.hue = p.color = p.brightness = p.contrast = p.pictureLevel = p.sharpness = 7;
    p.red = p.green = p.blue = 7;
    p.monitorConnected = 1;
    p.snapWidth = 800;
    p.snapHeight = 600;
    p.colorDepth = 16;
    return p;
}

// Every device value of the file set away from its default.
StoredSettings deviceSettings() {
    StoredSettings s;
    s.stillVideo = true;
    // Stored the other way round from the device: no tape input becomes cameraInput true, and
    // below, noMonitor false becomes monitorConnected 1.
    s.tapeInput = false;
    s.noMonitor = false;
    s.jpegQuality = 75;
    s.fileType = QStringLiteral("JPG");
    s.snapWidth = 640;
    s.snapHeight = 480;
    s.colorMode = false;
    s.brightness = 1;
    s.contrast = 2;
    s.pictureLevel = 3;
    s.sharpness = 4;
    s.color = 5;
    s.hue = 6;
    // Negative values are included because they must reach the device with their sign.
    s.red = -50;
    s.green = 50;
    s.blue = -1;
    s.printerPort = 2;
    s.optimizePalette = false;
    s.colorDepth = 8;
    return s;
}

} // namespace

class DeviceSettingsRulesTest : public QObject {
    Q_OBJECT
private slots:
    void mapsStoredSettingsToTheDevice_data() {
        QTest::addColumn<StoredSettings>("settings");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<DeviceProperties>("before");
        QTest::addColumn<DeviceProperties>("expected");

        const DeviceProperties startUp;
        // Starting from a device with other values, the default settings must bring back the
        // default properties, all but the port: the stored port is empty, so the earlier 3 stays.
        // The lambda is called on the spot to build that expected value.
        QTest::newRow("the default file gives the start-up device")
            << StoredSettings() << kEveryLine << earlierDevice() << [] {
                   DeviceProperties p;
                   p.printerPort = 3; // an empty port line leaves the port
                   return p;
               }();

        DeviceProperties everyValue = startUp;
        everyValue.stillVideo = 1;
        everyValue.cameraInput = true;
        everyValue.monitorConnected = 1;
        everyValue.snapWidth = 640;
        everyValue.snapHeight = 480;
        everyValue.colorMode = false;
        everyValue.brightness = 1;
        everyValue.contrast = 2;
        everyValue.pictureLevel = 3;
        everyValue.sharpness = 4;
        everyValue.color = 5;
        everyValue.hue = 6;
        everyValue.red = -50;
        everyValue.green = 50;
        everyValue.blue = -1;
        everyValue.printerPort = 2;
        everyValue.optimizePalette = false;
        everyValue.colorDepth = 8;
        // Starts from the default device, so each value expected to differ can only have come from
        // the settings.
        QTest::newRow("every device line")
            << deviceSettings() << kEveryLine << startUp << everyValue;

        // A file that ends early (an older version, or damage) leaves the
        // rest as the device has it.
        DeviceProperties upToSize = earlierDevice();
        upToSize.stillVideo = 1;
        upToSize.cameraInput = true;
        upToSize.monitorConnected = 1;
        upToSize.snapWidth = 640;
        upToSize.snapHeight = 480;
        // The values after the size must stay as they were: hue remains 7 and colour depth 16,
        // although the settings hold 6 and 8. The size itself changes from 800 x 600 to 640 x 480.
        QTest::newRow("lines up to the snap size")
            << deviceSettings() << lineNumber(SettingsLine::SnapSize) << earlierDevice()
            << upToSize;
        // With 0 as the last line nothing counts as read, so the full settings change nothing.
        QTest::newRow("no line") << deviceSettings() << 0 << earlierDevice() << earlierDevice();

        // These helpers start from the defaults and apply one change, so a row shows only what
        // matters to it. The device helper holds startUp by reference, which is fine because it is
        // called only within this function.
        auto withSettings = [](auto change) {
            StoredSettings s;
            change(s);
            return s;
        };
        auto withDevice = [&startUp](auto change) {
            DeviceProperties p = startUp;
            change(p);
            return p;
        };
        // 700 is not one of the snap sizes, so the stored height is ignored along with it: the
        // device stays at 1500 x 1125 and does not end up with a mix such as 1500 x 480.
        QTest::newRow("a width of no snap size leaves the size")
            << withSettings([](StoredSettings &s) {
                   s.snapWidth = 700;
                   s.snapHeight = 480;
               })
            << kEveryLine << withDevice([](DeviceProperties &p) {
                   p.snapWidth = 1500;
                   p.snapHeight = 1125;
               })
            << withDevice([](DeviceProperties &p) {
                   p.snapWidth = 1500;
                   p.snapHeight = 1125;
               });
        // The stored height is not used: with a width of 500 the result is 375, not the 1 from the
        // file.
        QTest::newRow("the height follows the width") << withSettings([](StoredSettings &s) {
            s.snapWidth = 500;
            s.snapHeight = 1;
        }) << kEveryLine << startUp << withDevice([](DeviceProperties &p) {
            p.snapWidth = 500;
            p.snapHeight = 375;
        });
    }

    void mapsStoredSettingsToTheDevice() {
        QFETCH(StoredSettings, settings);
        QFETCH(int, lastLine);
        QFETCH(DeviceProperties, before);
        QFETCH(DeviceProperties, expected);
        // Comparing the descriptions needs no comparison operator for the structure.
        QCOMPARE(describe(devicePropertiesFromSettings(settings, lastLine, before)),
                 describe(expected));
    }

    // The type and quality the saves are asked for, as the settings fill
    // leaves them in the output options: the file's, a misspelt type as PCX,
    // and the lines a file lacks leave them as they were.
    void fillsTheSavesTypeAndQuality_data() {
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<PictureType>("expectedType");
        QTest::addColumn<int>("expectedQuality");
        QTest::newRow("every line") << "JPG" << 75 << kEveryLine << PictureType::Jpg << 75;
        QTest::newRow("Targa") << "TGA" << 60 << kEveryLine << PictureType::Tga << 60;
        // The comparison is case-sensitive: "jpg" is not "JPG" and falls back to PCX, not to the
        // Bmp set beforehand. The quality of 60 is still taken.
        QTest::newRow("a misspelt type selects PCX")
            << "jpg" << 60 << kEveryLine << PictureType::Pcx << 60;
        // The quality dialog's range is for what a user picks; the file's
        // number reaches the save as it stands, in both programs alike.
        QTest::newRow("a quality outside the dialog's range")
            << "PCX" << 5 << kEveryLine << PictureType::Pcx << 5;
        // The quality line comes before the file type line, so a file ending there supplies the 75
        // while the type stays Bmp.
        QTest::newRow("lines up to the quality")
            << "JPG" << 75 << lineNumber(SettingsLine::JpegQuality) << PictureType::Bmp << 75;
        QTest::newRow("no line") << "JPG" << 75 << 0 << PictureType::Bmp << 90;
    }
    void fillsTheSavesTypeAndQuality() {
        QFETCH(QString, fileType);
        QFETCH(int, quality);
        QFETCH(int, lastLine);
        QFETCH(PictureType, expectedType);
        QFETCH(int, expectedQuality);
        StoredSettings s;
        s.fileType = fileType;
        s.jpegQuality = quality;
        OutputOptions output;
        // Bmp and 90 are not the values in any row's settings, so finding them afterwards means
        // the option was left alone.
        output.setPictureType(PictureType::Bmp);
        output.setJpegQuality(90);
        // Only the output options are handed over, so the fill has to cope with the other models
        // not being set. The pointer refers to a local object that outlives the call.
        SettingsModels outputOnly;
        outputOnly.output = &output;
        fillModels(outputOnly, s, lastLine);
        // Compared as text so that a failure prints the type's name.
        QCOMPARE(pictureTypeText(output.pictureType()), pictureTypeText(expectedType));
        QCOMPARE(output.jpegQuality(), expectedQuality);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(DeviceSettingsRulesTest)
#include "tst_device_settings_rules.moc"
