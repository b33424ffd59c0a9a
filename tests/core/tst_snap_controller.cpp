#include "core/naming_model.h"
#include "core/notices.h"
#include "core/output_options.h"
#include "core/run_display.h"
#include "core/run_state.h"
#include "core/snap_controller.h"
#include "core/snap_files.h"
#include "fake_clock.h"
#include "fake_device.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(pixlo::SnapLamp)
Q_DECLARE_METATYPE(pixlo::PictureType)

using namespace pixlo;
using namespace pixlo::test;

namespace {

struct RecordingDisplay : RunDisplay {
    int locks = 0;
    void lockControls() override { ++locks; }
    void unlockControls() override { --locks; }
    void setNamingEnabled(bool) override {}
};

struct RecordingNotices : Notices {
    QStringList texts;
    void notify(const QString &, const QString &text, NoticeIcon) override { texts << text; }
};

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void touch(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
}

// The controller with no window: the scripted device, the fake clock, a real
// naming model over a temporary directory.
struct SnapFixture {
    QTemporaryDir dir;
    RunState run;
    RecordingDisplay display;
    RecordingNotices notices;
    NamingModel naming;
    OutputOptions output;
    SnapFiles files{naming, [this] { return pictureTypeText(output.pictureType()); }, &clock};
    FakeDevice device;
    FakeClock clock{13 * 3600.0 + 5 * 60 + 7};
    bool autoSave = false;
    QStringList commandRunFor;
    std::unique_ptr<SnapController> controller;
    QList<SnapLamp> lamps;

    SnapFixture() {
        naming.setDirectory(dir.path());
        SnapController::Collaborators with;
        with.run = &run;
        with.display = &display;
        with.device = &device;
        with.clock = &clock;
        with.notices = &notices;
        with.naming = &naming;
        with.files = &files;
        with.output = &output;
        with.autoSave = [this] { return autoSave; };
        with.runPostSnapCommand = [this](const QString &path) {
            commandRunFor << path;
            return true;
        };
        controller = std::make_unique<SnapController>(with);
        // As the automatic run takes the snap's end.
        QObject::connect(controller.get(), &SnapController::snapEnded, &run,
                         [this] { run.endSnap(); });
        QObject::connect(&run, &RunState::snapLampChanged,
                         [this](SnapLamp lamp) { lamps << lamp; });
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // One snap as the automatic run or SNAP NOW asks for it, to its end.
    void snap() {
        run.beginSnap();
        display.lockControls();
        device.prepareToSnap();
        device.snap(controller->saveRequest());
        QTRY_VERIFY(run.isIdle() || run.phase() == RunPhase::CountingDown);
    }
};

} // namespace

class SnapControllerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<SnapLamp>(); }

    // A counter-mode snap: the steps in their order, the picture under the
    // counter's name, the counter advanced, the controls unlocked.
    void counterSnapSavesAndAdvances() {
        SnapFixture f;
        QSignalSpy saved(f.controller.get(), &SnapController::pictureSaved);
        QSignalSpy ended(f.controller.get(), &SnapController::snapEnded);
        QSignalSpy preview(f.controller.get(), &SnapController::previewReady);
        f.autoSave = true;
        QSignalSpy autoSave(f.controller.get(), &SnapController::autoSaveDue);
        f.snap();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), f.path(QStringLiteral("PX_00000.PCX")));
        QCOMPARE(f.device.savedFiles, QStringList{f.path(QStringLiteral("PX_00000.PCX"))});
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00001"));
        QCOMPARE(f.run.lastSnap(), QStringLiteral("13:05:07"));
        QCOMPARE(f.run.status(), QStringLiteral("Idle"));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), true);
        QCOMPARE(preview.count(), 1);
        QCOMPARE(autoSave.count(), 1);
        QCOMPARE(f.display.locks, 0);
        QCOMPARE(f.lamps, (QList<SnapLamp>{SnapLamp::On, SnapLamp::Snapped, SnapLamp::Saving,
                                           SnapLamp::None}));
        QCOMPARE(f.commandRunFor, QStringList{f.path(QStringLiteral("PX_00000.PCX"))});
        QVERIFY(f.notices.texts.isEmpty());
    }

    // The snap and its save are asked for the naming in force and the output
    // options: the same request both times, so that the device can write
    // the picture ahead of the save.
    void saveRequestFollowsTheModels_data() {
        QTest::addColumn<PictureType>("type");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("counterMode");
        QTest::addColumn<bool>("calibration");
        QTest::addColumn<QString>("file");
        QTest::newRow("counter, PCX") << PictureType::Pcx << 60 << true << false << "PX_00000.PCX";
        QTest::newRow("counter, JPEG 85")
            << PictureType::Jpg << 85 << true << false << "PX_00000.JPG";
        QTest::newRow("same filename, PNG")
            << PictureType::Png << 40 << false << false << "PIXLOZZZ.PNG";
        QTest::newRow("calibration, TGA")
            << PictureType::Tga << 100 << true << true << "PIXLOTES.T00";
    }
    void saveRequestFollowsTheModels() {
        QFETCH(PictureType, type);
        QFETCH(int, quality);
        QFETCH(bool, counterMode);
        QFETCH(bool, calibration);
        QFETCH(QString, file);
        SnapFixture f;
        f.output.setPictureType(type);
        f.output.setJpegQuality(quality);
        if (!counterMode)
            f.naming.setFileName(false, QStringLiteral("CAM"), QStringLiteral("00000"));
        f.controller->setCalibrationSnap(calibration);
        const SaveRequest expected{f.path(file), type, quality};
        QCOMPARE(f.controller->saveRequest(), expected);
        QSignalSpy finished(f.controller.get(), &SnapController::saveStepFinished);
        f.snap();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(f.device.lastSnapRequest, expected);
        QCOMPARE(f.device.lastSaveRequest, expected);
    }

    // The save takes the request as it stood when the picture came in: a
    // later change of type waits for the next snap.
    void saveTakesTheRequestOfItsPicture() {
        SnapFixture f;
        f.device.autoDeliver = false;
        f.run.beginSnap();
        f.device.snap(f.controller->saveRequest());
        f.device.deliverPicture();
        f.device.sendPendingPicture();
        f.output.setPictureType(PictureType::Bmp);
        QSignalSpy finished(f.controller.get(), &SnapController::saveStepFinished);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(f.device.lastSaveRequest.type, PictureType::Pcx);
        QCOMPARE(f.device.lastSaveRequest.fileName, f.path(QStringLiteral("PX_00000.PCX")));
        QCOMPARE(f.controller->saveRequest().fileName, f.path(QStringLiteral("PX_00001.BMP")));
    }

    // Pictures already at the counter's names are passed over, with a notice.
    void counterSkipsTakenNames() {
        SnapFixture f;
        touch(f.path(QStringLiteral("PX_00000.PCX")));
        touch(f.path(QStringLiteral("PX_00001.PCX")));
        QSignalSpy saved(f.controller.get(), &SnapController::pictureSaved);
        f.snap();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), f.path(QStringLiteral("PX_00002.PCX")));
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00003"));
        QCOMPARE(f.notices.texts.size(), 1);
        QVERIFY(f.notices.texts.first().contains(QLatin1String("already exist")));
    }

    // At the last number, with its picture there: nothing is overwritten,
    // the save fails with the reason and a running run is told to stop.
    void counterUsedUpRefusesTheSave_data() {
        QTest::addColumn<bool>("runActive");
        QTest::newRow("during a run") << true;
        QTest::newRow("idle") << false;
    }
    void counterUsedUpRefusesTheSave() {
        QFETCH(bool, runActive);
        SnapFixture f;
        f.naming.advanceCounter(QStringLiteral("99999"));
        touch(f.path(QStringLiteral("PX_99999.PCX")));
        if (runActive)
            f.run.setLamp(RunLamp::Yellow);
        QSignalSpy failed(f.controller.get(), &SnapController::saveFailed);
        QSignalSpy mustStop(f.controller.get(), &SnapController::runMustStop);
        f.snap();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(f.device.savedFiles.isEmpty());
        QCOMPARE(mustStop.count(), runActive ? 1 : 0);
        QCOMPARE(failed.at(0).at(0).toString().contains(QLatin1String("automatic run has stopped")),
                 runActive);
        QVERIFY(f.commandRunFor.isEmpty());
        QFile old(f.path(QStringLiteral("PX_99999.PCX")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // Same Filename: the picture goes to the temporary file and is moved onto
    // the fixed name, which the log and the command are given.
    void sameFilenameReplacesTheFixedFile() {
        SnapFixture f;
        f.naming.setFileName(false, QStringLiteral("CAM"), QStringLiteral("00000"));
        touch(f.path(QStringLiteral("CAM.PCX")));
        QSignalSpy saved(f.controller.get(), &SnapController::pictureSaved);
        f.snap();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(f.device.savedFiles, QStringList{f.path(QStringLiteral("PIXLOZZZ.PCX"))});
        QCOMPARE(saved.at(0).at(0).toString(), f.path(QStringLiteral("CAM.PCX")));
        QVERIFY(!QFile::exists(f.path(QStringLiteral("PIXLOZZZ.PCX"))));
        QFile picture(f.path(QStringLiteral("CAM.PCX")));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QCOMPARE(picture.readAll(), QByteArray("picture"));
        QCOMPARE(f.commandRunFor, QStringList{f.path(QStringLiteral("CAM.PCX"))});
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00000"));
    }

    // Date and time names, in either mode of Set FileName: two pictures of
    // one second get two names (a picture already there is kept), the log
    // and the command get each real name, the counter and the fixed name are
    // left alone, and turning the mode off gives the counter's names again.
    void dateTimeNamesNeverReplace_data() {
        QTest::addColumn<bool>("counterMode");
        QTest::newRow("over Counter") << true;
        QTest::newRow("over Same Filename") << false;
    }
    void dateTimeNamesNeverReplace() {
        QFETCH(bool, counterMode);
        SnapFixture f;
        f.naming.setFileName(counterMode, QStringLiteral("CAM"), QStringLiteral("00007"));
        f.naming.setDateTimeNames(true, QStringLiteral("PX_%Y%m%d-%H%M%S"));
        touch(f.path(QStringLiteral("PX_20261218-130507.PCX")));
        touch(f.path(QStringLiteral("CAM.PCX")));
        QSignalSpy saved(f.controller.get(), &SnapController::pictureSaved);
        f.snap();
        f.snap();
        f.clock.advance(1);
        f.snap();
        QTRY_COMPARE(saved.count(), 3);
        const QStringList names{f.path(QStringLiteral("PX_20261218-130507_2.PCX")),
                                f.path(QStringLiteral("PX_20261218-130507_3.PCX")),
                                f.path(QStringLiteral("PX_20261218-130508.PCX"))};
        QCOMPARE(f.device.savedFiles, names);
        QCOMPARE(f.commandRunFor, names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(saved.at(i).at(0).toString(), names[i]);
        QCOMPARE(readFile(f.path(QStringLiteral("PX_20261218-130507.PCX"))), QByteArray("old"));
        QCOMPARE(readFile(f.path(QStringLiteral("CAM.PCX"))), QByteArray("old"));
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00007"));
        QVERIFY(f.notices.texts.isEmpty());

        f.naming.setDateTimeNames(false, f.naming.dateTimePattern());
        f.snap();
        QTRY_COMPARE(saved.count(), 4);
        QCOMPARE(saved.at(3).at(0).toString(),
                 f.path(counterMode ? QStringLiteral("CAM00007.PCX") : QStringLiteral("CAM.PCX")));
        QCOMPARE(f.naming.naming().counter,
                 counterMode ? QStringLiteral("00008") : QStringLiteral("00007"));
    }

    // A pattern that cannot give a name (put in force by no dialog, which
    // refuses it): the save fails with the reason and nothing is written.
    void refusedPatternFailsTheSave() {
        SnapFixture f;
        f.naming.setDateTimeNames(true, QStringLiteral("../%Y"));
        QSignalSpy failed(f.controller.get(), &SnapController::saveFailed);
        f.snap();
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains(QLatin1String("\"/\"")));
        QVERIFY(f.device.savedFiles.isEmpty());
        QCOMPARE(f.display.locks, 0);
    }

    // The calibration's snap writes the test file and leaves the counter.
    void calibrationSnapWritesTheTestFile() {
        SnapFixture f;
        f.controller->setCalibrationSnap(true);
        QSignalSpy calibrationEnded(f.controller.get(), &SnapController::calibrationSnapEnded);
        f.snap();
        QTRY_COMPARE(calibrationEnded.count(), 1);
        QCOMPARE(f.device.savedFiles, QStringList{f.path(QStringLiteral("PIXLOTES.T00"))});
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00000"));
    }

    // No picture, or a picture that cannot be saved: the snap still ends,
    // the controls unlock and the user is told why.
    void failuresEndTheSnap_data() {
        QTest::addColumn<bool>("grabFails");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no frame") << true << "Snap failed"
                                  << "No picture could be taken";
        QTest::newRow("save refused") << false << "Idle"
                                      << "could not be saved";
    }
    void failuresEndTheSnap() {
        QFETCH(bool, grabFails);
        QFETCH(QString, status);
        QFETCH(QString, notice);
        SnapFixture f;
        QSignalSpy ended(f.controller.get(), &SnapController::snapEnded);
        QSignalSpy failed(f.controller.get(), &SnapController::saveFailed);
        if (grabFails) {
            f.device.autoDeliver = false;
            f.run.beginSnap();
            f.display.lockControls();
            f.device.snap();
            f.device.failSnap(QStringLiteral("no frame in time"));
        } else {
            f.device.saveError = QStringLiteral("disk full");
            f.snap();
        }
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), !grabFails);
        QCOMPARE(failed.count(), grabFails ? 0 : 1);
        QCOMPARE(f.run.status(), status);
        QCOMPARE(f.run.snapLamp(), SnapLamp::None);
        QCOMPARE(f.display.locks, 0);
        QCOMPARE(f.notices.texts.size(), 1);
        QVERIFY(f.notices.texts.first().contains(notice));
        QCOMPARE(f.naming.naming().counter, QStringLiteral("00000"));
        QVERIFY(f.commandRunFor.isEmpty());
    }

    // A stored directory awaited since start-up is in force again as soon as
    // it is there: the next picture goes into it, with a notice.
    void awaitedDirectoryComesBack() {
        SnapFixture f;
        const QString awaited = f.path(QStringLiteral("later"));
        f.naming.awaitDirectory(awaited);
        QVERIFY(QDir().mkpath(awaited));
        QSignalSpy saved(f.controller.get(), &SnapController::pictureSaved);
        f.snap();
        QTRY_COMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), awaited + QStringLiteral("/PX_00000.PCX"));
        QVERIFY(f.naming.awaitedDirectory().isEmpty());
        QCOMPARE(f.notices.texts.size(), 1);
        QVERIFY(f.notices.texts.first().contains(QLatin1String("available again")));
    }
};

QTEST_GUILESS_MAIN(SnapControllerTest)
#include "tst_snap_controller.moc"
