#include "core/auto_event_schedule.h"
#include "core/output_options.h"
#include "core/post_snap_command_settings.h"
#include "core/run_options.h"
#include "core/timing_mode_model.h"
#include "core/device_settings_rules.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;

// The option models alone, with no window: their rules, and a signal for
// every change and none without one.
class OptionModelsTest : public QObject {
    Q_OBJECT
private slots:
    // --- Auto Event schedule ----------------------------------------------

    // The stored times wait for LOAD TIMES; a save keeps them until a time
    // in force has been set, and then stores that one, cleared or not.
    void scheduleTimes() {
        AutoEventSchedule schedule;
        QSignalSpy startChanges(&schedule, &AutoEventSchedule::startTimeChanged);
        schedule.setStoredStartTime(QStringLiteral("08:00"));
        schedule.setStoredStopTime(QStringLiteral("17:00"));
        QCOMPARE(schedule.startTime(), QString());
        QVERIFY(!schedule.isStartArmed());
        QCOMPARE(schedule.startTimeToSave(), QString("08:00"));
        QCOMPARE(startChanges.count(), 0);

        schedule.loadTimes();
        QCOMPARE(schedule.startTime(), QString("08:00"));
        QVERIFY(schedule.isStartArmed() && schedule.isStopArmed());
        QCOMPARE(startChanges.count(), 1);
        schedule.loadTimes(); // the same times: no change
        QCOMPARE(startChanges.count(), 1);

        schedule.setStartTime(QString()); // CLEAR
        QVERIFY(!schedule.isStartArmed());
        QCOMPARE(schedule.startTimeToSave(), QString());
        QCOMPARE(schedule.stopTimeToSave(), QString("17:00"));
    }

    // --- Timing mode ------------------------------------------------------

    void calibrationResult_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("minimum");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("fraction") << 2.5 << "2.5";
        QTest::newRow("none") << 0.0 << "0";
    }
    void calibrationResult() {
        QFETCH(double, seconds);
        QFETCH(QString, minimum);
        TimingModeModel timing;
        QSignalSpy calibrated(&timing, &TimingModeModel::calibrated);
        QSignalSpy minimumChanges(&timing, &TimingModeModel::calibratedMinimumChanged);
        timing.setCalibrationResult(seconds);
        QCOMPARE(timing.calibratedMinimum(), minimum);
        QCOMPARE(timing.value().calibratedMinimum, minimum);
        QCOMPARE(calibrated.count(), 1);
        QCOMPARE(calibrated.first().first().toDouble(), seconds);
        QCOMPARE(minimumChanges.count(), 1);
        // The same result again is still a calibration, though no change.
        timing.setCalibrationResult(seconds);
        QCOMPARE(calibrated.count(), 2);
        QCOMPARE(minimumChanges.count(), 1);
        // A minimum read from the settings is no calibration.
        timing.setCalibratedMinimum(QStringLiteral("9"));
        QCOMPARE(calibrated.count(), 2);
    }

    void timingModeAndRunOptionsSignalChangesOnly() {
        TimingModeModel timing;
        QSignalSpy exact(&timing, &TimingModeModel::exactChanged);
        QSignalSpy add(&timing, &TimingModeModel::addModeChanged);
        QVERIFY(!timing.isExact() && timing.isAddMode()); // the dialog's start-up marks
        timing.setExact(false);
        timing.setAddMode(true);
        timing.setExact(true);
        timing.setAddMode(false);
        QCOMPARE(exact.count(), 1);
        QCOMPARE(add.count(), 1);
        QVERIFY(timing.value().exact);

        RunOptions options;
        QSignalSpy autoSave(&options, &RunOptions::autoSaveChanged);
        QSignalSpy noDelay(&options, &RunOptions::noDelayOnStartChanged);
        QSignalSpy keep(&options, &RunOptions::snapNowKeepsRunChanged);
        QVERIFY(!options.autoSave() && options.noDelayOnStart() && !options.snapNowKeepsRun());
        options.setAutoSave(false);
        options.setNoDelayOnStart(true);
        options.setSnapNowKeepsRun(false);
        QCOMPARE(autoSave.count() + noDelay.count() + keep.count(), 0);
        options.setAutoSave(true);
        options.setNoDelayOnStart(false);
        options.setSnapNowKeepsRun(true);
        QCOMPARE(autoSave.count() + noDelay.count() + keep.count(), 3);

        PostSnapCommandSettings command;
        QSignalSpy commandChanges(&command, &PostSnapCommandSettings::commandLineChanged);
        QVERIFY(!command.isSet());
        command.setCommandLine(QStringLiteral("cp \"$PIXLO_FILE\" /tmp"));
        QVERIFY(command.isSet());
        command.setCommandLine(QString());
        QVERIFY(!command.isSet());
        QCOMPARE(commandChanges.count(), 2);
    }

    // --- Output options ---------------------------------------------------

    void snapSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("known");
        for (const SnapSize &size : kSnapSizes)
            QTest::newRow(size.caption) << size.width << true;
        QTest::newRow("700") << 700 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("a height, 240") << 240 << false;
    }
    void snapSizes() {
        QFETCH(int, width);
        QFETCH(bool, known);
        OutputOptions options;
        QVERIFY(options.selectSnapSize(800));
        QSignalSpy changes(&options, &OutputOptions::snapSizeChanged);
        QCOMPARE(options.selectSnapSize(width), known);
        QCOMPARE(options.snapSize().width, known ? width : 800);
        QCOMPARE(changes.count(), known && width != 800 ? 1 : 0);
        QCOMPARE(snapSizeOfWidth(width).has_value(), known);
        if (known)
            QCOMPARE(options.snapSize().height, width * 3 / 4);
    }

    // The one range the dialog and the command line allow.
    void jpegQualityRange_data() {
        QTest::addColumn<double>("quality");
        QTest::addColumn<bool>("choosable");
        QTest::newRow("39") << 39.0 << false;
        QTest::newRow("lowest") << 40.0 << true;
        QTest::newRow("start-up") << 60.0 << true;
        QTest::newRow("highest") << 100.0 << true;
        QTest::newRow("just above") << 100.5 << false;
        QTest::newRow("negative") << -5.0 << false;
    }
    void jpegQualityRange() {
        QFETCH(double, quality);
        QFETCH(bool, choosable);
        QCOMPARE(isChoosableJpegQuality(quality), choosable);
    }

    // A settings file may hold a quality outside the range: the model keeps
    // it as it stands, so that a file read and saved again is unchanged.
    void storedJpegQualityIsKept() {
        OutputOptions options;
        QCOMPARE(options.jpegQuality(), kDefaultJpegQuality);
        QSignalSpy changes(&options, &OutputOptions::jpegQualityChanged);
        options.setJpegQuality(-5);
        QCOMPARE(options.jpegQuality(), -5);
        options.setJpegQuality(-5);
        QCOMPARE(changes.count(), 1);
    }

    // Every type's text names it again; a stored text that names none
    // selects PCX.
    void pictureTypeRoundTrip() {
        OutputOptions options;
        QCOMPARE(options.pictureType(), kDefaultPictureType);
        QSignalSpy changes(&options, &OutputOptions::pictureTypeChanged);
        for (const PictureTypeRow &row : pictureTypes()) {
            options.setPictureType(storedPictureType(pictureTypeText(row.type)));
            QCOMPARE(options.pictureType(), row.type);
            QCOMPARE(options.takesQuality(), row.type == PictureType::Jpg);
        }
        QCOMPARE(changes.count(), int(pictureTypes().size())); // JPG first, then PCX again
        QCOMPARE(storedPictureType(QStringLiteral("jpg")), PictureType::Pcx);
        QCOMPARE(storedPictureType(QString()), PictureType::Pcx);
    }
};

QTEST_GUILESS_MAIN(OptionModelsTest)
#include "tst_option_models.moc"
