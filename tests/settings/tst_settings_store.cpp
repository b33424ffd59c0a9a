#include "app/exit_handling.h"
#include "app/main_window.h"
#include "app/post_snap_command.h"
#include "app/settings_store.h"
#include "core/auto_event_schedule.h"
#include "core/auto_run.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/snap_controller.h"
#include "core/timing_mode_model.h"
#include "device/capture_device.h"
#include "file_size_limit.h"
#include "options/file_name_dialog.h"
#include "options/file_type_menu.h"
#include "options/source_options.h"
#include "schedule/auto_events.h"
#include "schedule/interval_dialog.h"
#include "settings/extra_settings.h"
#include "settings/program_settings.h"
#include "settings/settings_fill.h"
#include "settings/settings_format.h"
#include "settings/settings_model_set.h"
#include "test_files.h"
#include "window_fixture.h"
#include "windows/about_box.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

using namespace pixlo;
using namespace pixlo::test;

namespace {

const QString kVersion = QStringLiteral("version 2.08");

QList<QByteArray> linesOf(const QByteArray &file) {
    QList<QByteArray> lines = file.split('\n');
    lines.removeLast(); // after the last line end
    for (QByteArray &line : lines)
        line.chop(1); // CR
    return lines;
}

QByteArray fileOf(const QList<QByteArray> &lines) {
    QByteArray file;
    for (const QByteArray &line : lines)
        file += line + "\r\n";
    return file;
}

// The default file with line `number` (1-based) replaced.
QByteArray defaultWithLine(int number, const QByteArray &text) {
    QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
    lines[number - 1] = text;
    return fileOf(lines);
}

// A window not yet started, so that the test can lay out the program
// directory (and the device) first.
struct Unstarted : WindowFixture {
    Unstarted() : WindowFixture(false) {}
    QString ini() const { return path(QStringLiteral("pixlo.ini")); }
    QString startUpDirectory() const { return dir.path() + QLatin1Char('/'); }
};

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
private slots:
    // PNG, the type added after the four, is stored by its name like them.
    void pngTypeRoundTrips() {
        Unstarted f;
        f.app().startUp();
        f.window->fileTypeItem(PictureType::Png)->trigger();
        QVERIFY(f.app().settingsStore().saveSettings());
        QCOMPARE(linesOf(readFile(f.ini())).value(6), QByteArray("PNG"));
        f.restart();
        QCOMPARE(f.window->SAVETYPE->text(), QString("PNG"));
        QVERIFY(f.window->fileTypeItem(PictureType::Png)->isChecked());
        QVERIFY(f.app().files().finalFileName().endsWith(QLatin1String(".PNG")));
        QCOMPARE(f.app().snapController().saveRequest().type, PictureType::Png);
    }

    void firstStartWritesTheDefaultFile() {
        Unstarted f;
        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();

        QCOMPARE(readFile(f.ini()), defaultSettingsFile(kVersion));
        QVERIFY(!QFile::exists(f.ini() + QStringLiteral(".bak")));
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(f.messages.notices.isEmpty());
        QCOMPARE(w.SAVETYPE->text(), QString("PCX"));
        QCOMPARE(w.SSIZE->text(), QString("320 x 240"));
        QCOMPARE(w.JPG_QU->text(), QString("60"));
        QCOMPARE(w.interval->text(), QString("10"));
        QCOMPARE(w.FILEN->text(), QString("PX_00000"));
        QCOMPARE(app.fileNameDialog().filepath(), f.startUpDirectory());
    }

    // Every line of the file set away from its default in one window, saved
    // from the menu, and read by a new window on a device that starts afresh.
    void saveThenRestartRestoresEverySetting() {
        WindowFixture f;
        MainWindow &a = f.w();
        PixloApp &aApp = f.app();
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("pictures")));
        const QString pictures = f.path(QStringLiteral("pictures"));

        aApp.sourceOptions().clickStillVideo();
        aApp.sourceOptions().clickCameraInput();
        aApp.sourceOptions().clickNoMonitor();
        aApp.outputOptions().setJpegQuality(85);
        aApp.runState().setInterval(QStringLiteral("2.5"));
        aApp.fileTypeMenu().selectType(PictureType::Jpg);
        aApp.fileTypeMenu().selectSize(640);
        aApp.fileNameDialog().applyStoredNaming(0, QStringLiteral("camera"), 42);
        QVERIFY(aApp.fileNameDialog().selectStoredDirectory(pictures));
        aApp.intervalDialog().timing().setCalibratedMinimum(QStringLiteral("3.5"));
        aApp.intervalDialog().timing().setExact(true);
        aApp.intervalDialog().timing().setAddMode(false);
        a.ae_autosave->setChecked(true);
        a.AE_start->setText(QStringLiteral("08:00"));
        a.AE_stop->setText(QStringLiteral("17:30"));
        a.AE->setChecked(true);
        aApp.commandSettings().setCommandLine(QStringLiteral("cp \"$PIXLO_FILE\" /tmp/latest"));
        aApp.sourceOptions().clickBlackAndWhite();
        DeviceProperties device = aApp.device().properties();
        device.brightness = 10;
        device.contrast = -20;
        device.pictureLevel = 5;
        device.sharpness = 3;
        a.MNU_SOS->setChecked(false);
        a.MNU_SN_DONOT->trigger();
        device.color = -7;
        device.hue = 12;
        device.red = 1;
        device.green = -2;
        device.blue = 50;
        device.printerPort = 2;
        aApp.device().setProperties(device);
        aApp.outputOptions().setOptimizePalette(false);
        aApp.outputOptions().setColourDepth(8);

        a.MNU_SAVE->trigger();
        QVERIFY(f.messages.shown.isEmpty());
        const QByteArray saved = readFile(f.path(QStringLiteral("pixlo.ini")));
        QCOMPARE(linesOf(saved).size(), 37);

        f.device.setProperties(DeviceProperties());
        f.restart();
        MainWindow &b = f.w();
        PixloApp &bApp = f.app();
        const DeviceProperties &restored = bApp.device().properties();

        QVERIFY(b.MNU_VSTILL->isChecked() && !b.MNU_VMOVING->isChecked());
        QCOMPARE(restored.stillVideo, 1);
        QVERIFY(b.MNU_ICAMERA->isChecked() && !b.MNU_ITAPE->isChecked());
        QCOMPARE(restored.cameraInput, true);
        QVERIFY(!b.no_monitor->isChecked());
        QCOMPARE(restored.monitorConnected, 1);
        QCOMPARE(bApp.snapController().saveRequest().jpegQuality, 85);
        QCOMPARE(b.JPG_QU->text(), QString("85"));
        QCOMPARE(b.interval->text(), QString("2.5"));
        QCOMPARE(b.SAVETYPE->text(), QString("JPG"));
        QVERIFY(b.fileTypeItem(PictureType::Jpg)->isChecked());
        QCOMPARE(bApp.snapController().saveRequest().type, PictureType::Jpg);
        QCOMPARE(b.SSIZE->text(), QString("640 x 480"));
        QCOMPARE(restored.snapWidth, 640);
        QCOMPARE(restored.snapHeight, 480);
        QVERIFY(bApp.fileNameDialog().isSameFilename());
        QCOMPARE(bApp.fileNameDialog().finput(), QString("CAMERA"));
        QCOMPARE(bApp.fileNameDialog().fstart(), QString("00042"));
        QCOMPARE(b.FILEN->text(), QString("CAMERA"));
        QCOMPARE(bApp.fileNameDialog().filepath(), pictures + QLatin1Char('/'));
        QCOMPARE(bApp.intervalDialog().timing().calibratedMinimum(), QString("3.5"));
        QVERIFY(bApp.intervalDialog().timing().isExact());
        QVERIFY(!bApp.intervalDialog().timing().isAddMode());
        QVERIFY(!b.ae_autoload->isChecked());
        QVERIFY(b.ae_autosave->isChecked());
        QVERIFY(!b.ae_autostart->isChecked());
        // The times wait in the Auto Event part for LOAD TIMES.
        QCOMPARE(bApp.autoEventSchedule().storedStartTime(), QString("08:00"));
        QCOMPARE(bApp.autoEventSchedule().storedStopTime(), QString("17:30"));
        QVERIFY(b.AE_start->text().isEmpty());
        QVERIFY(b.AE_stop->text().isEmpty());
        QVERIFY(b.AE->isChecked());
        QCOMPARE(bApp.postSnapCommand().commandLine(), QString("cp \"$PIXLO_FILE\" /tmp/latest"));
        QVERIFY(b.MNU_CAS->isChecked());
        QCOMPARE(restored.colorMode, false);
        QVERIFY(b.MNU_BW->isChecked());
        QCOMPARE(restored.brightness, 10);
        QCOMPARE(restored.contrast, -20);
        QCOMPARE(restored.pictureLevel, 5);
        QCOMPARE(restored.sharpness, 3);
        QVERIFY(!b.MNU_SOS->isChecked());
        QVERIFY(b.MNU_SN_DONOT->isChecked() && !b.MNU_SN_STOP->isChecked());
        QCOMPARE(restored.color, -7);
        QCOMPARE(restored.hue, 12);
        QCOMPARE(restored.red, 1);
        QCOMPARE(restored.green, -2);
        QCOMPARE(restored.blue, 50);
        QCOMPARE(restored.printerPort, 2);
        QCOMPARE(restored.optimizePalette, false);
        QCOMPARE(restored.colorDepth, 8);

        // Nothing was rewritten at start-up, and once the times are back in
        // their boxes (as LOAD TIMES brings them) a save gives the same file.
        QCOMPARE(readFile(f.path(QStringLiteral("pixlo.ini"))), saved);
        b.AE_start->setText(bApp.autoEventSchedule().storedStartTime());
        b.AE_stop->setText(bApp.autoEventSchedule().storedStopTime());
        QVERIFY(bApp.settingsStore().saveSettings());
        QCOMPARE(readFile(f.path(QStringLiteral("pixlo.ini"))), saved);
    }

    // pixlo's start-up and pixlo-cli fill the same models from one pixlo.ini:
    // every line non-default, the window's Save Settings writes its models,
    // and the models pixlo-cli fills give the same bytes.
    void pixloAndPixloCliFillTheSameModels() {
        Unstarted f;
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("pictures")));
        StoredSettings s;
        s.stillVideo = true;
        s.tapeInput = false;
        s.noMonitor = false;
        s.jpegQuality = 85;
        s.interval = QStringLiteral("2.5");
        s.fileType = QStringLiteral("TGA");
        s.snapWidth = 800;
        s.snapHeight = 600;
        s.counterMode = false;
        s.name = QStringLiteral("CAMERA");
        s.counter = QStringLiteral("00042");
        s.directory = f.path(QStringLiteral("pictures"));
        s.calval = QStringLiteral("3.5");
        s.exactMode = true;
        s.quickAdd = false;
        s.autoSave = true;
        s.aeStart = QStringLiteral("08:00");
        s.aeStop = QStringLiteral("17:30");
        s.aePanel = true;
        s.command = QStringLiteral("cp \"$PIXLO_FILE\" /tmp/a,b");
        s.colorMode = false;
        s.brightness = 10;
        s.contrast = -20;
        s.pictureLevel = 5;
        s.sharpness = 3;
        s.noDelayOnStart = false;
        s.snapNowDelay = true;
        s.color = -7;
        s.hue = 12;
        s.red = 1;
        s.green = -2;
        s.blue = 50;
        s.printerPort = 2;
        s.optimizePalette = false;
        s.colorDepth = 8;
        const QByteArray stored = formatSettings(s, kVersion);
        QVERIFY(writeFile(f.ini(), stored));

        f.restart();
        QVERIFY(f.app().settingsStore().saveSettings());
        QCOMPARE(readFile(f.ini()), stored);

        QStringList notices;
        const ReadSettings read = readProgramSettings(f.dir.path(), &notices);
        QVERIFY(notices.isEmpty());
        SettingsModelSet cli;
        fillFromProgramSettings(read, f.dir.path(), cli.models());
        QCOMPARE(formatSettings(settingsFromModels(cli.models()), kVersion), stored);
        // The device's copies of the source and output options too.
        const DeviceProperties &window = f.app().device().properties();
        QCOMPARE(cli.device.stillVideo, window.stillVideo);
        QCOMPARE(cli.device.cameraInput, window.cameraInput);
        QCOMPARE(cli.device.monitorConnected, window.monitorConnected);
        QCOMPARE(cli.device.colorMode, window.colorMode);
        QCOMPARE(cli.device.snapWidth, window.snapWidth);
        QCOMPARE(cli.device.optimizePalette, window.optimizePalette);
        QCOMPARE(cli.device.colorDepth, window.colorDepth);
    }

    // pixlo-options.ini goes through the one fill too: every extra
    // non-default, the window's start-up and pixlo-cli's reading give the
    // same naming, output options and device values.
    void pixloAndPixloCliFillTheSameExtras() {
        Unstarted f;
        QVERIFY(writeFile(f.path(QStringLiteral("pixlo-options.ini")),
                          "[Names]\nDateTime=true\nPattern=CAM_%Y%m%d\n"
                          "[Source]\nSkipFrames=12\n"
                          "[Output]\nSourceSize=true\n"
                          "[Stamp]\nOn=true\nTitle=Door\nCorner=top-left\nHeightPercent=9\n"
                          "[Storage]\nFreeSpaceGuardMB=300\n"));
        f.restart();
        QVERIFY(f.messages.notices.isEmpty());

        const StoredExtras extras = readStoredExtras(f.dir.path());
        SettingsModelSet cli;
        fillExtras(cli.models(f.dir.path()), extras);
        const NamingModel &naming = f.app().naming();
        QVERIFY(cli.naming.isDateTimeMode() && naming.isDateTimeMode());
        QCOMPARE(cli.naming.dateTimePattern(), QStringLiteral("CAM_%Y%m%d"));
        QCOMPARE(naming.dateTimePattern(), cli.naming.dateTimePattern());
        QVERIFY(cli.output.keepsSourceSize() && f.app().outputOptions().keepsSourceSize());
        const DeviceProperties &window = f.app().device().properties();
        QCOMPARE(cli.device.warmUpFrames, 12);
        QCOMPARE(window.warmUpFrames, cli.device.warmUpFrames);
        QVERIFY(cli.device.keepSourceSize && window.keepSourceSize);
        QCOMPARE(cli.device.stamp.title, QStringLiteral("Door"));
        QCOMPARE(cli.device.stamp.heightPercent, 9);
        QVERIFY(window.stamp == cli.device.stamp);
        QCOMPARE(extras.storage.freeSpaceGuardMb, 300);
        QCOMPARE(window.freeSpaceGuardMb, 300);
    }

    // A pixlo-options.ini that cannot be used is told once at start-up, not
    // once for each option read from it.
    void unusableExtrasFileIsToldOnce() {
        Unstarted f;
        QVERIFY(makeFifo(f.path(QStringLiteral("pixlo-options.ini"))));
        f.restart();
        QCOMPARE(f.messages.notices.size(), 1);
        QVERIFY2(f.messages.notices.first().text.contains(QStringLiteral("pixlo-options.ini")),
                 qPrintable(f.messages.notices.first().text));
    }

    void versions_data() {
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("withDeviceLines");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("rewritten");
        // Files of 2.04 and older end after line 34: the device keeps its
        // port and the output options their colour depth.
        QTest::newRow("2.04") << QByteArray("2.04") << false << 3 << true;
        QTest::newRow("2.08") << QByteArray("2.08") << true << 2 << false;
        QTest::newRow("2.10, newer than the program") << QByteArray("2.10") << true << 2 << false;
    }
    void versions() {
        QFETCH(QByteArray, version);
        QFETCH(bool, withDeviceLines);
        QFETCH(int, port);
        QFETCH(bool, rewritten);
        Unstarted f;
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[0] = "DO NOT EDIT THIS FILE!  version " + version;
        lines[6] = "BMP";
        if (withDeviceLines) {
            lines[34] = " 2";
            lines[35] = "False";
            lines[36] = " 8";
            // A line after the last is ignored, and shows whether the file was rewritten.
            lines << "left over";
        } else {
            lines = lines.mid(0, 34);
        }
        const QByteArray file = fileOf(lines);
        QVERIFY(writeFile(f.ini(), file));
        changeProperties(f.device, [](DeviceProperties &p) { p.printerPort = 3; });
        f.app().outputOptions().setColourDepth(16);

        f.app().startUp();

        const DeviceProperties &device = f.device.properties();
        QCOMPARE(f.window->SAVETYPE->text(), QString("BMP"));
        QCOMPARE(device.printerPort, port);
        QCOMPARE(device.colorDepth, withDeviceLines ? 8 : 16);
        QCOMPARE(device.optimizePalette, !withDeviceLines);
        const QByteArray after = readFile(f.ini());
        if (rewritten) {
            const QList<QByteArray> written = linesOf(after);
            QCOMPARE(written.size(), 37);
            QCOMPARE(written[0], QByteArray("DO NOT EDIT THIS FILE!  version 2.08"));
            QCOMPARE(written[6], QByteArray("BMP"));
            QCOMPARE(written[34], QByteArray(" 3"));
            QCOMPARE(written[36], QByteArray(" 16"));
        } else {
            QCOMPARE(after, file);
        }
        QVERIFY(!QFile::exists(f.ini() + QStringLiteral(".bak")));
        QVERIFY(f.messages.shown.isEmpty());
    }

    // A stored fixed name equal to the temporary file's or the test file's
    // name would have every picture deleted after it is saved: the reader
    // keeps the mode and counter and gives the name the start-up default.
    void reservedFixedNameFromTheFile_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("filen");
        QTest::addColumn<QByteArray>("savedName");
        QTest::newRow("temporary file's name")
            << QByteArray("0") << QByteArray("PIXLOZZZ") << "PX_" << QByteArray("PX_");
        QTest::newRow("test file's name, lower case")
            << QByteArray("0") << QByteArray("pixlotes") << "PX_" << QByteArray("PX_");
        QTest::newRow("Counter mode cuts it to a prefix")
            << QByteArray("1") << QByteArray("PIXLOZZZ") << "PIX00042" << QByteArray("PIX");
    }
    void reservedFixedNameFromTheFile() {
        QFETCH(QByteArray, mode);
        QFETCH(QByteArray, name);
        QFETCH(QString, filen);
        QFETCH(QByteArray, savedName);
        Unstarted f;
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[8] = mode;
        lines[9] = name;
        lines[10] = "42";
        QVERIFY(writeFile(f.ini(), fileOf(lines)));
        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QCOMPARE(w.FILEN->text(), filen);
        QVERIFY(!QFile::exists(f.ini() + QStringLiteral(".bak"))); // not taken as damaged

        f.device.autoDeliver = false;
        f.device.snap();
        f.saveSnappedPicture();
        QVERIFY(QFile::exists(f.path(filen + QStringLiteral(".PCX"))));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("PIXLOZZZ.PCX"))));

        w.MNU_SAVE->trigger();
        const QList<QByteArray> saved = linesOf(readFile(f.ini()));
        QCOMPARE(saved.size(), 37);
        QCOMPARE(saved[8], mode);
        QCOMPARE(saved[9], savedName);
    }

    void fileEndingAfterLine20() {
        Unstarted f;
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[5] = "30";
        lines[6] = "BMP";
        lines[16] = "1";
        lines[18] = "08:00";
        lines[19] = "09:15";
        lines[20] = "True"; // line 21, cut off below
        const QByteArray file = fileOf(lines.mid(0, 20));
        QVERIFY(writeFile(f.ini(), file));

        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();

        // Lines 2 to 20 are in force for this run ...
        QCOMPARE(w.interval->text(), QString("30"));
        QCOMPARE(w.SAVETYPE->text(), QString("BMP"));
        QVERIFY(w.ae_autosave->isChecked());
        QCOMPARE(app.autoEventSchedule().storedStartTime(), QString("08:00"));
        QCOMPARE(app.autoEventSchedule().storedStopTime(), QString("09:15"));
        // ... the file is replaced by the default one, the old one kept beside it.
        QCOMPARE(readFile(f.ini()), defaultSettingsFile(kVersion));
        QCOMPARE(readFile(f.ini() + QStringLiteral(".bak")), file);
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(f.messages.notices.isEmpty());
    }

    // The default file never goes over an unreadable file of which no copy
    // could be kept.
    void unreadableFileWithoutACopyIsLeftAlone() {
        Unstarted f;
        const QByteArray file = defaultWithLine(14, "maybe");
        QVERIFY(writeFile(f.ini(), file));
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("pixlo.ini.bak/inside")));

        f.app().startUp();

        QCOMPARE(readFile(f.ini()), file);
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);
    }

    // A damaged file is kept as pixlo.ini.bak in place of whatever stood at
    // that name: a link planted there is replaced, and the file it leads to
    // (or, dangling, would create) outside the directory is never written.
    void copyOfADamagedFileReplacesALink_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a file") << false;
        QTest::newRow("dangling link") << true;
    }
    void copyOfADamagedFileReplacesALink() {
        QFETCH(bool, dangling);
        Unstarted f;
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString victim = outside.filePath(QStringLiteral("victim.txt"));
        if (!dangling)
            QVERIFY(writeFile(victim, "the user's own file\n"));
        const QByteArray damaged = defaultWithLine(14, "chosen by whoever planted the link");
        QVERIFY(writeFile(f.ini(), damaged));
        QVERIFY(QFile::link(victim, f.ini() + QStringLiteral(".bak")));

        f.app().startUp();

        QCOMPARE(QFileInfo::exists(victim), !dangling);
        if (!dangling)
            QCOMPARE(readFile(victim), QByteArray("the user's own file\n"));
        QVERIFY(!QFileInfo(f.ini() + QStringLiteral(".bak")).isSymLink());
        QCOMPARE(readFile(f.ini() + QStringLiteral(".bak")), damaged);
        QCOMPARE(readFile(f.ini()), defaultSettingsFile(kVersion));
    }

    // A link at pixlo.ini that someone else may have made (here: in a
    // directory others can write into) is refused at start with one notice
    // naming it; nothing is read, copied or written, by a save neither.
    void linkThatMayNotBeFollowedIsLeftAlone() {
        Unstarted f;
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString victim = outside.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeFile(victim, "not settings\n"));
        QVERIFY(QFile::link(victim, f.ini()));
        QCOMPARE(::chmod(QFile::encodeName(f.dir.path()).constData(), 0777), 0);
        const QStringList entries =
            QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        f.app().startUp();

        QCOMPARE(f.messages.notices.size(), 1);
        QVERIFY2(f.messages.notices.first().text.contains(f.ini()),
                 qPrintable(f.messages.notices.first().text));
        QCOMPARE(f.window->SAVETYPE->text(), QString("PCX")); // the start-up settings
        QVERIFY(!f.app().settingsStore().saveSettings(SaveReport::Notify));
        QCOMPARE(readFile(victim), QByteArray("not settings\n"));
        QVERIFY(QFileInfo(f.ini()).isSymLink());
        QCOMPARE(
            QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            entries);
    }

    // What a damaged line does: applied as the file format reads it, or the
    // whole file replaced by the default one (the old one kept), never a crash.
    void damagedLine_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("shows"); // which value to look at
        QTest::addColumn<QString>("expected");

        QTest::newRow("garbage in a truth line") << 14 << QByteArray("maybe") << false << ""
                                                 << "";
        QTest::newRow("huge number for the device")
            << 24 << QByteArray("99999999999999999999") << false << ""
            << "";
        QTest::newRow("empty file") << 0 << QByteArray() << false << ""
                                    << "";
        QTest::newRow("garbage in a numeric line reads as 0")
            << 6 << QByteArray("soon") << true << "interval"
            << "0";
        QTest::newRow("negative quality") << 5 << QByteArray("-5") << true << "JPG_QU"
                                          << "-5";
        QTest::newRow("fractional quality shows the quality in force")
            << 5 << QByteArray(" 60.5") << true << "JPG_QU"
            << "60";
        QTest::newRow("width 700 leaves 320 x 240")
            << 8 << QByteArray(" 700, 525") << true << "SSIZE"
            << "320 x 240";
        QTest::newRow("JPG") << 7 << QByteArray("JPG") << true << "SAVETYPE"
                             << "JPG";
        QTest::newRow("jpg in lower case selects PCX")
            << 7 << QByteArray("jpg") << true << "SAVETYPE"
            << "PCX";
        QTest::newRow("TGA") << 7 << QByteArray("TGA") << true << "SAVETYPE"
                             << "TGA";
        QTest::newRow("a very long type selects PCX")
            << 7 << QByteArray("JPG") + QByteArray(1 << 20, 'G') << true << "SAVETYPE"
            << "PCX";
        QTest::newRow("false in lower case delays")
            << 29 << QByteArray("false") << true << "snap now option"
            << "delay";
        QTest::newRow("False stops") << 29 << QByteArray("False") << true << "snap now option"
                                     << "stop";
        QTest::newRow("counter of seven digits keeps five characters")
            << 11 << QByteArray("1234567") << true << "FSTART"
            << "12345";
        QTest::newRow("counter 42") << 11 << QByteArray("42") << true << "FSTART"
                                    << "00042";
        QTest::newRow("binary command line")
            << 22 << QByteArray("\x01\xff\xfe\x7f\x80 run", 8) << true << "CAS"
            << QString::fromUtf8(QByteArray("\x01\xff\xfe\x7f\x80 run", 8));
        QTest::newRow("binary name") << 10 << QByteArray("\xc3\xa9t\xff", 4) << true << "FINPUT"
                                     << "_T_";
        QTest::newRow("empty port keeps the device's") << 35 << QByteArray() << true << "port"
                                                       << "1";
        QTest::newRow("Auto Event Control alone") << 21 << QByteArray("True") << true << "AE"
                                                  << "checked";
        QTest::newRow("port 3") << 35 << QByteArray(" 3") << true << "port"
                                << "3";
    }
    void damagedLine() {
        QFETCH(int, line);
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QString, shows);
        QFETCH(QString, expected);
        Unstarted f;
        const QByteArray file = line == 0 ? QByteArray() : defaultWithLine(line, text);
        QVERIFY(writeFile(f.ini(), file));

        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();

        if (!readable) {
            QCOMPARE(readFile(f.ini()), defaultSettingsFile(kVersion));
            QCOMPARE(readFile(f.ini() + QStringLiteral(".bak")), file);
            QVERIFY(f.messages.shown.isEmpty());
            return;
        }
        QCOMPARE(readFile(f.ini()), file);
        QVERIFY(!QFile::exists(f.ini() + QStringLiteral(".bak")));
        const QHash<QString, std::function<QString()>> values = {
            {"interval", [&] { return w.interval->text(); }},
            {"JPG_QU", [&] { return w.JPG_QU->text(); }},
            {"SSIZE", [&] { return w.SSIZE->text(); }},
            {"SAVETYPE", [&] { return w.SAVETYPE->text(); }},
            {"snap now option",
             [&] { return QString(w.MNU_SN_DONOT->isChecked() ? "delay" : "stop"); }},
            {"FSTART", [&] { return app.fileNameDialog().fstart(); }},
            {"FINPUT", [&] { return app.fileNameDialog().finput(); }},
            {"CAS", [&] { return app.postSnapCommand().commandLine(); }},
            {"AE", [&] { return QString(w.AE->isChecked() ? "checked" : "unchecked"); }},
            {"port", [&] { return QString::number(app.device().properties().printerPort); }},
        };
        QVERIFY(values.contains(shows));
        QCOMPARE(values[shows](), expected);
    }

    void typeAndQualityReachTheDevice() {
        Unstarted f;
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[4] = " 75";
        lines[6] = "JPG";
        QVERIFY(writeFile(f.ini(), fileOf(lines)));
        f.app().startUp();
        QCOMPARE(f.app().snapController().saveRequest().jpegQuality, 75);
        QCOMPARE(f.app().snapController().saveRequest().type, PictureType::Jpg);
        QVERIFY(f.window->JPG_QU->isEnabled());
    }

    // A stored directory that cannot be selected keeps the start-up one and
    // costs no other setting; a comma in a stored path neither cuts it short
    // nor picks the directory named by the part before the comma. The next
    // save stores the directory as it was stored.
    void storedDirectory_data() {
        QTest::addColumn<QString>("stored"); // relative to the program directory, or absolute
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("notice");
        QTest::newRow("gone") << "/no/such/directory/anywhere"
                              << "" << true;
        QTest::newRow("comma in the path") << "a,b"
                                           << "a,b/" << false;
        QTest::newRow("empty keeps the start-up directory") << ""
                                                            << "" << false;
    }
    void storedDirectory() {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(bool, notice);
        Unstarted f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("a,b")));
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("a")));
        const QString path =
            stored.isEmpty() || stored.startsWith(QLatin1Char('/')) ? stored : f.path(stored);
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[11] = path.toUtf8();
        lines[12] = "4";
        lines[36] = " 8";
        const QByteArray file = fileOf(lines);
        QVERIFY(writeFile(f.ini(), file));

        f.app().startUp();

        QCOMPARE(f.app().fileNameDialog().filepath(), f.startUpDirectory() + selected);
        QCOMPARE(f.app().intervalDialog().timing().calibratedMinimum(), QString("4"));
        QCOMPARE(f.device.properties().colorDepth, 8);
        QCOMPARE(readFile(f.ini()), file);
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.messages.notices.size(), notice ? 1 : 0);
        if (notice)
            QVERIFY2(f.messages.notices.first().text.contains(path),
                     qPrintable(f.messages.notices.first().text));

        QVERIFY(f.app().settingsStore().saveSettings(SaveReport::Notify));
        // An empty line had left the start-up directory in force; it is stored now.
        const QString saved = path.isEmpty() ? f.dir.path() : path;
        QCOMPARE(linesOf(readFile(f.ini())).at(11), saved.toUtf8());
    }

    // An unattended run whose output directory is on a disk that is not
    // mounted: the pictures wait in the program directory, the Auto Save
    // after each snap keeps the stored directory, and once the disk is back
    // the next picture goes there.
    void missingOutputDirectoryIsAwaited() {
        Unstarted f;
        const QString disk = f.path(QStringLiteral("disk/pictures"));
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[11] = disk.toUtf8();
        lines[16] = "1"; // Auto Save
        lines[17] = "1"; // Start on Load
        QVERIFY(writeFile(f.ini(), fileOf(lines)));
        f.device.autoDeliver = false;
        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QVERIFY(w.isRunActive());
        QCOMPARE(f.messages.notices.size(), 1);
        QVERIFY(f.messages.notices.first().text.contains(disk));
        QVERIFY(f.messages.notices.first().text.contains(f.startUpDirectory()));

        auto timedSnap = [&] {
            app.runState().setCountdown(QStringLiteral("1"));
            app.autoRun().tick();
            f.saveSnappedPicture();
        };
        auto storedLine = [&](int line) { return linesOf(readFile(f.ini())).at(line - 1); };

        // A picture already in the program directory is not replaced; the
        // notice that says so joins the start-up one in the notice box.
        QVERIFY(writeFile(f.path(QStringLiteral("PX_00000.PCX")), "earlier"));
        timedSnap();
        QVERIFY(QFile::exists(f.path(QStringLiteral("PX_00001.PCX"))));
        QCOMPARE(readFile(f.path(QStringLiteral("PX_00000.PCX"))), QByteArray("earlier"));
        QCOMPARE(storedLine(11), QByteArray("00002")); // the Auto Save ran
        QCOMPARE(storedLine(12), disk.toUtf8());
        QCOMPARE(f.messages.notices.size(), 2);
        QVERIFY(f.messages.notices.last().text.contains(QStringLiteral("PX_00001.PCX")));

        QVERIFY(QDir().mkpath(disk));
        timedSnap();
        QVERIFY(QFile::exists(disk + QStringLiteral("/PX_00002.PCX")));
        QCOMPARE(app.fileNameDialog().filepath(), disk + QLatin1Char('/'));
        QCOMPARE(storedLine(12), disk.toUtf8());
        QCOMPARE(f.messages.notices.size(), 3);
        QVERIFY(f.messages.notices.last().text.contains(disk));
        QVERIFY(f.messages.notices.last().text.contains(f.startUpDirectory()));

        timedSnap();
        QVERIFY(QFile::exists(disk + QStringLiteral("/PX_00003.PCX")));
        QCOMPARE(f.messages.notices.size(), 3);
    }

    // pixlo.ini as a directory that holds a file: nothing can be written there.
    void failedSaveIsReportedAndTheProgramGoesOn() {
        Unstarted f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("pixlo.ini/inside")));
        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // Start-up shows no box for it; the notice says saving will not work.
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);

        w.MNU_SAVE->trigger();
        QCOMPARE(f.messages.shown.size(), 1);
        const ScriptedMessages::Shown box = f.messages.shown.first();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QString("Save Settings"));
        QVERIFY2(box.text.contains(f.ini()), qPrintable(box.text));
        QVERIFY(!app.settingsStore().saveSettings(SaveReport::Notify));
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.notices.size(), 2);
        QVERIFY(QFileInfo(f.ini()).isDir());
        QVERIFY(!app.exitHandling().isEnding());
    }

    // A save that a full disk cuts short names the system's reason; the limit
    // on the file's size stands in for the disk (root ignores permissions).
    void failedSaveNamesTheSystemsReason() {
        WindowFixture f;
        const QByteArray before = readFile(f.path(QStringLiteral("pixlo.ini")));
        bool limited = false;
        {
            const FileSizeLimit limit(16);
            limited = limit.isActive();
            f.window->MNU_SAVE->trigger();
        }
        QVERIFY(limited);
        QCOMPARE(f.messages.shown.size(), 1);
        const QString text = f.messages.shown.first().text;
        QVERIFY2(text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Unknown error")), qPrintable(text));
        QCOMPARE(readFile(f.path(QStringLiteral("pixlo.ini"))), before);
    }

    // Reading never waits, and a file of which no whole copy can be kept is
    // left as it is, with one notice; the run goes on with the start-up
    // settings, and no save replaces a FIFO either.
    void oddFileIsLeftAsItIs_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a FIFO") << "link";
        QTest::newRow("garbage over 2 GB") << "huge";
    }
    void oddFileIsLeftAsItIs() {
        QFETCH(QString, kind);
        const qint64 huge = qint64(3) << 30;
        Unstarted f;
        const QString fifo = f.path(QStringLiteral("settings-pipe"));
        if (kind == QLatin1String("huge")) {
            QVERIFY(makeSparseFile(f.ini(), huge, "garbage"));
        } else {
            QVERIFY(makeFifo(kind == QLatin1String("link") ? fifo : f.ini()));
            if (kind == QLatin1String("link"))
                QVERIFY(QFile::link(fifo, f.ini()));
        }

        f.app().startUp();

        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);
        QCOMPARE(f.window->FILEN->text(), QString("PX_00000"));
        QVERIFY(!QFileInfo::exists(f.ini() + QStringLiteral(".bak")));
        if (kind == QLatin1String("huge")) {
            QCOMPARE(QFileInfo(f.ini()).size(), huge);
            QFile file(f.ini());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(7), QByteArray("garbage"));
            return;
        }
        QVERIFY(!f.app().settingsStore().saveSettings(SaveReport::Notify));
        QCOMPARE(QFileInfo(f.ini()).isSymLink(), kind == QLatin1String("link"));
        QVERIFY(QFileInfo::exists(f.ini()) && !QFileInfo(f.ini()).isFile());
    }

    // The reader takes the first part of a file too large to read whole: its
    // 37 lines are applied and what follows them is ignored, as after the
    // last line of any file; the file is not touched.
    void settingsBeforeAHugeTailAreRead() {
        Unstarted f;
        const qint64 huge = qint64(3) << 30;
        QVERIFY(makeSparseFile(f.ini(), huge, defaultWithLine(7, "BMP")));

        f.app().startUp();

        QCOMPARE(f.window->SAVETYPE->text(), QString("BMP"));
        QVERIFY(f.messages.notices.isEmpty());
        QCOMPARE(QFileInfo(f.ini()).size(), huge);
        QVERIFY(!QFileInfo::exists(f.ini() + QStringLiteral(".bak")));
    }

    // The save after each snap of a run reports through the notice, which
    // does not pile up boxes while the run goes on.
    void failedAutoSaveNotifies() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        const QString ini = f.path(QStringLiteral("pixlo.ini"));
        QVERIFY(QFile::remove(ini));
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("pixlo.ini/inside")));
        w.ae_autosave->setChecked(true);
        f.device.autoDeliver = false;

        app.autoRun().start();
        app.runState().setCountdown(QStringLiteral("1"));
        app.autoRun().tick();
        f.saveSnappedPicture();

        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.messages.notices.size(), 1);
        QCOMPARE(f.messages.notices.first().title, QString("Save Settings"));
        QVERIFY(w.isRunActive());
        QVERIFY(w.Timersec->isActive());
    }

    // The stored Auto Event times wait in the Auto Event part, not in the
    // boxes: a save keeps them until the user loads or edits a box, and
    // then writes what that box holds.
    void storedEventTimesSurviveASave_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::newRow("boxes untouched") << ""
                                         << "08:00"
                                         << "17:30";
        QTest::newRow("start typed") << "type start"
                                     << "09:15"
                                     << "17:30";
        QTest::newRow("loaded, stop cleared") << "load, clear stop"
                                              << "08:00"
                                              << "";
    }
    void storedEventTimesSurviveASave() {
        QFETCH(QString, edit);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        Unstarted f;
        QList<QByteArray> lines = linesOf(defaultSettingsFile(kVersion));
        lines[18] = "08:00";
        lines[19] = "17:30";
        QVERIFY(writeFile(f.ini(), fileOf(lines)));
        f.app().startUp();
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        QVERIFY(!w.ae_autoload->isChecked());
        QVERIFY(w.AE_start->text().isEmpty());

        if (edit == "type start") {
            QTest::keyClicks(w.AE_start, QStringLiteral("09:15"));
        } else if (edit == "load, clear stop") {
            QTest::mouseClick(w.ae_load, Qt::LeftButton);
            QTest::mouseClick(w.AE_CSTOP, Qt::LeftButton);
        }
        w.MNU_SAVE->trigger();

        const QList<QByteArray> saved = linesOf(readFile(f.ini()));
        QCOMPARE(saved.size(), 37);
        QCOMPARE(QString::fromUtf8(saved[18]), start);
        QCOMPARE(QString::fromUtf8(saved[19]), stop);
        f.restart();
        QCOMPARE(f.app().autoEventSchedule().storedStartTime(), start);
        QCOMPARE(f.app().autoEventSchedule().storedStopTime(), stop);
    }

    void autoSaveKeepsTheCounter() {
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        w.ae_autosave->setChecked(true);
        f.device.autoDeliver = false;
        app.autoRun().start();
        app.runState().setCountdown(QStringLiteral("1"));
        app.autoRun().tick();
        f.saveSnappedPicture();

        const SettingsReadResult read =
            readSettings(readFile(f.path(QStringLiteral("pixlo.ini"))), kVersion);
        QVERIFY(read.complete);
        QCOMPARE(read.values.counter, QString("1"));
    }
};

QTEST_MAIN(SettingsStoreTest)
#include "tst_settings_store.moc"
