/*
 * Checks that settings survive the trip from models to file bytes and back, without creating a
 * window. Models are turned into settings and formatted to bytes, the bytes are parsed, and the
 * result is filled into a fresh set of models that is then compared with the first. A table drives
 * the main check, with one row for each value or group of values changed. Two further tests cover
 * the device's copies of the options and the line limit that keeps later lines from being applied.
 * The rows share one temporary directory, which has to be prepared before the first of them runs.
 */
#include "settings/settings_fill.h"
#include "settings/settings_format.h"
#include "settings/settings_model_set.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace pixlo;

namespace {

const QString kVersion = QStringLiteral("version 2.08");

// One model value set away from its default, and the value shown as text.
struct ModelChange {
    // Type-erased functions let rows with unrelated models and value types share one table column.
    std::function<void(SettingsModelSet &)> set;
    std::function<QString(const SettingsModelSet &)> show;
};

// Turns flags into words, so that they can be compared, and joined to other values, as text.
QString text(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QByteArray fileOf(SettingsModelSet &models) {
    return formatSettings(settingsFromModels(models.models()), kVersion);
}

} // namespace

// QTest::addColumn and QFETCH need the type known to Qt's meta-type system. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ModelChange)

// The settings file read into models and written from them with no window:
// the fill both programs use.
class SettingsFillTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests and runs none of them if it fails, so the
    // "directory" row can count on the subdirectory being there.
    void initTestCase() { QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pictures"))); }

    // A value set in each model is written to the file, read back into a
    // fresh set of models, and written again to the same bytes.
    void valueRoundTripsThroughTheFile_data() {
        QTest::addColumn<ModelChange>("change");
        using M = SettingsModelSet;
        // The functions are kept in the test table and called after the _data function has
        // returned, so whatever they capture must be held by value.
        const auto row = [](const char *name, std::function<void(M &)> set,
                            std::function<QString(const M &)> show) {
            QTest::newRow(name) << ModelChange{std::move(set), std::move(show)};
        };
        row(
            "still video", [](M &m) { m.source.setStillVideo(true); },
            [](const M &m) { return text(m.source.stillVideo()); });
        row(
            "camera input", [](M &m) { m.source.setCameraInput(true); },
            [](const M &m) { return text(m.source.cameraInput()); });
        // Each row has to move its value away from the default. Here that means false; a setter
        // that changed nothing would fail the check against the untouched file.
        row(
            "a monitor", [](M &m) { m.source.setNoMonitor(false); },
            [](const M &m) { return text(m.source.noMonitor()); });
        row(
            "JPEG quality", [](M &m) { m.output.setJpegQuality(85); },
            [](const M &m) { return QString::number(m.output.jpegQuality()); });
        row(
            "JPEG quality no dialog offers", [](M &m) { m.output.setJpegQuality(7); },
            [](const M &m) { return QString::number(m.output.jpegQuality()); });
        row(
            "interval", [](M &m) { m.run.setInterval(QStringLiteral("2.5")); },
            [](const M &m) { return m.run.interval(); });
        row(
            "picture type", [](M &m) { m.output.setPictureType(PictureType::Png); },
            [](const M &m) { return pictureTypeText(m.output.pictureType()); });
        row(
            "snap size", [](M &m) { m.output.selectSnapSize(800); },
            [](const M &m) { return QString::fromLatin1(m.output.snapSize().caption); });
        row(
            "Same Filename",
            [](M &m) { m.naming.setFileName(false, QStringLiteral("CAMERA"), "00042"); },
            [](const M &m) {
                // The mode is joined to the name, so that the right name restored in the wrong
                // mode still counts as a difference.
                return m.naming.composedFileName() + text(m.naming.isCounterMode());
            });
        row(
            "counter", [](M &m) { m.naming.setFileName(true, QStringLiteral("CAM"), "01234"); },
            [](const M &m) {
                return m.naming.composedFileName() + text(m.naming.isCounterMode());
            });
        const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
        // Captured by copy, since the local string is gone by the time the setter runs.
        row(
            "directory", [pictures](M &m) { m.naming.setDirectory(pictures); },
            [](const M &m) { return m.naming.directory(); });
        // Shows both directories: the missing one must come back as awaited while the one in force
        // stays as it was. The comma checks that the path is not cut short there.
        row(
            "awaited directory",
            [](M &m) { m.naming.awaitDirectory(QStringLiteral("/no/such/disk, with a comma")); },
            [](const M &m) { return m.naming.awaitedDirectory() + "|" + m.naming.directory(); });
        row(
            "calibrated minimum", [](M &m) { m.timing.setCalibratedMinimum("3.5"); },
            [](const M &m) { return m.timing.calibratedMinimum(); });
        row(
            "exact timing", [](M &m) { m.timing.setExact(true); },
            [](const M &m) { return text(m.timing.isExact()); });
        row(
            "add mode off", [](M &m) { m.timing.setAddMode(false); },
            [](const M &m) { return text(m.timing.isAddMode()); });
        row(
            "auto load", [](M &m) { m.autoEvents.setAutoLoad(true); },
            [](const M &m) { return text(m.autoEvents.autoLoad()); });
        row(
            "auto save", [](M &m) { m.runOptions.setAutoSave(true); },
            [](const M &m) { return text(m.runOptions.autoSave()); });
        row(
            "start on load", [](M &m) { m.autoEvents.setStartOnLoad(true); },
            [](const M &m) { return text(m.autoEvents.startOnLoad()); });
        // Both times go into one text, so a swap shows: "08:00-17:30" is not "17:30-08:00".
        row(
            "event times",
            [](M &m) {
                m.autoEvents.setStartTime(QStringLiteral("08:00"));
                m.autoEvents.setStopTime(QStringLiteral("17:30"));
            },
            [](const M &m) {
                return m.autoEvents.startTimeToSave() + "-" + m.autoEvents.stopTimeToSave();
            });
        row(
            "event panel shown", [](M &m) { m.autoEvents.setPanelShown(true); },
            [](const M &m) { return text(m.autoEvents.isPanelShown()); });
        // Quotes, a dollar sign and a comma must all pass through the file unchanged.
        row(
            "command", [](M &m) { m.command.setCommandLine("cp \"$PIXLO_FILE\" /tmp/a,b"); },
            [](const M &m) { return m.command.commandLine(); });
        row(
            "black and white", [](M &m) { m.source.setColourMode(false); },
            [](const M &m) { return text(m.source.colourMode()); });
        row(
            "brightness", [](M &m) { m.device.brightness = 10; },
            [](const M &m) { return QString::number(m.device.brightness); });
        // A negative number, to check that the sign survives formatting and parsing.
        row(
            "contrast", [](M &m) { m.device.contrast = -20; },
            [](const M &m) { return QString::number(m.device.contrast); });
        row(
            "picture level", [](M &m) { m.device.pictureLevel = 5; },
            [](const M &m) { return QString::number(m.device.pictureLevel); });
        row(
            "sharpness", [](M &m) { m.device.sharpness = 3; },
            [](const M &m) { return QString::number(m.device.sharpness); });
        row(
            "delay on start", [](M &m) { m.runOptions.setNoDelayOnStart(false); },
            [](const M &m) { return text(m.runOptions.noDelayOnStart()); });
        row(
            "SNAP NOW keeps the run", [](M &m) { m.runOptions.setSnapNowKeepsRun(true); },
            [](const M &m) { return text(m.runOptions.snapNowKeepsRun()); });
        row(
            "colour", [](M &m) { m.device.color = -7; },
            [](const M &m) { return QString::number(m.device.color); });
        row(
            "hue", [](M &m) { m.device.hue = 12; },
            [](const M &m) { return QString::number(m.device.hue); });
        row(
            "red", [](M &m) { m.device.red = 1; },
            [](const M &m) { return QString::number(m.device.red); });
        row(
            "green", [](M &m) { m.device.green = -2; },
            [](const M &m) { return QString::number(m.device.green); });
        row(
            "blue", [](M &m) { m.device.blue = 50; },
            [](const M &m) { return QString::number(m.device.blue); });
        row(
            "printer port", [](M &m) { m.device.printerPort = 2; },
            [](const M &m) { return QString::number(m.device.printerPort); });
        row(
            "palette kept", [](M &m) { m.output.setOptimizePalette(false); },
            [](const M &m) { return text(m.output.optimizePalette()); });
        row(
            "colour depth", [](M &m) { m.output.setColourDepth(8); },
            [](const M &m) { return QString::number(m.output.colourDepth()); });
    }
    void valueRoundTripsThroughTheFile() {
        QFETCH(ModelChange, change);
        SettingsModelSet untouched;
        // Both sets get the same directory, so that only the row's change can make their files
        // differ.
        untouched.naming.setDirectory(m_dir.path());
        SettingsModelSet before;
        before.naming.setDirectory(m_dir.path());
        change.set(before);

        const QByteArray file = fileOf(before);
        // Equal counts of CR LF and of LF prove that no line ends in a bare LF: one stray LF would
        // give 38 against 37.
        QCOMPARE(file.count("\r\n"), 37);
        QCOMPARE(file.count('\n'), 37);
        // Without this, a setter that had no effect would pass every comparison below.
        QVERIFY2(file != fileOf(untouched), "the value does not reach the file");

        const SettingsReadResult read = readSettings(file, kVersion);
        QVERIFY(read.complete);
        SettingsModelSet after;
        after.naming.setDirectory(m_dir.path());
        // Only the directory was set beforehand, so any other value that matches has come from the
        // file or is the default.
        fillModels(after.models(m_dir.path()), read.values, read.lastLineApplied);
        QCOMPARE(change.show(after), change.show(before));
        // The line above compares the changed value alone; the bytes also show whether filling
        // disturbed any other stored setting.
        QCOMPARE(fileOf(after), file);
    }

    // The device's copies of the source and output options follow the file
    // as the models do, so that both programs hand the device the same values.
    void deviceTakesTheSourceAndOutputLines() {
        // Only the models are set here, not the device's own fields, so the values checked below
        // must come from the fill.
        SettingsModelSet before;
        before.source.setStillVideo(true);
        before.source.setCameraInput(true);
        before.source.setNoMonitor(false);
        before.source.setColourMode(false);
        before.output.selectSnapSize(640);
        before.output.setOptimizePalette(false);
        before.output.setColourDepth(4);
        const SettingsReadResult read = readSettings(fileOf(before), kVersion);
        SettingsModelSet after;
        fillModels(after.models(), read.values, read.lastLineApplied);
        const DeviceProperties &d = after.device;
        QCOMPARE(d.stillVideo, 1);
        QCOMPARE(d.cameraInput, true);
        // The sense is reversed: noMonitor false becomes monitorConnected 1.
        QCOMPARE(d.monitorConnected, 1);
        QCOMPARE(d.colorMode, false);
        // Only the width 640 was selected; the height 480 follows from it.
        QCOMPARE(QSize(d.snapWidth, d.snapHeight), QSize(640, 480));
        QCOMPARE(d.optimizePalette, false);
        QCOMPARE(d.colorDepth, 4);
    }

    // The lines a file lacks (an older version, or reading stopped at a
    // damaged line) leave the models as they are.
    void linesNotReadLeaveTheModels() {
        SettingsModelSet stored;
        stored.output.setColourDepth(8);
        stored.device.printerPort = 2;
        stored.command.setCommandLine(QStringLiteral("true"));
        const SettingsReadResult read = readSettings(fileOf(stored), kVersion);

        SettingsModelSet models;
        // These differ from the stored 8 and 2, so a line applied by mistake would show.
        models.output.setColourDepth(16);
        models.device.printerPort = 3;
        fillModels(models.models(), read.values, lineNumber(SettingsLine::Command) - 1);
        QCOMPARE(models.output.colourDepth(), 16);
        QCOMPARE(models.device.printerPort, 3);
        QVERIFY(models.command.commandLine().isEmpty());
    }

private:
    // Lives as long as the test object and is deleted from disk with it.
    QTemporaryDir m_dir;
};

// Runs on a QCoreApplication, so no display is needed, and creating a widget anywhere in the fill
// would abort the test.
QTEST_GUILESS_MAIN(SettingsFillTest)
#include "tst_settings_fill.moc"
