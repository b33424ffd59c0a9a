/*
 * Checks the rule that keeps part of a disk free, first as arithmetic on byte counts and then
 * through a Snappy device that writes real files into a temporary directory. The device tests go
 * from snap() through the pictureReady signal to the save, because a picture may go to the disk
 * ahead of the save; then they look at the files, the error text and lastSavedSize(). Throughout,
 * a guard setting of -1 means automatic, 0 off and a positive number megabytes.
 */
#include "device/free_space_guard.h"
#include "device/snappy.h"
#include "fake_clock.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;
using pixlo::test::FakeClock;

namespace {

// Typed qint64 so that the products below are 64-bit and match the qint64 columns; QTest checks
// the type of each value streamed into a row.
constexpr qint64 MB = free_space::kMegabyte;

} // namespace

class FreeSpaceGuardTest : public QObject {
    Q_OBJECT
private slots:
    // An automatic guard is the larger of 2 % of the volume and twice the last picture: on 1000 MB
    // a 1 MB picture gives max(20, 2) = 20 MB, a 30 MB one max(20, 60) = 60 MB.
    void guardBytes_data() {
        QTest::addColumn<int>("settingMb");
        QTest::addColumn<qint64>("lastPicture");
        QTest::addColumn<qint64>("volume");
        QTest::addColumn<qint64>("guard");
        QTest::newRow("automatic, 2 % of the volume wins") << -1 << 1 * MB << 1000 * MB << 20 * MB;
        QTest::newRow("automatic, twice the picture wins") << -1 << 30 * MB << 1000 * MB << 60 * MB;
        QTest::newRow("automatic, before the first picture")
            << -1 << 0LL << 4 * MB << 4 * MB / 100 * 2;
        // The product runs left to right: 1024 * 1024 is 1048576 and fits an int, and only then
        // does MB widen it.
        QTest::newRow("automatic on a 1 TB disk")
            << -1 << 2 * MB << 1024 * 1024 * MB << 1024 * 1024 * MB / 100 * 2;
        QTest::newRow("off") << 0 << 30 * MB << 1000 * MB << 0LL;
        QTest::newRow("set in MB, whatever the picture")
            << 100 << 300 * MB << 1000 * MB << 100 * MB;
        // The setting is not capped at the volume: with 5000 MB to keep free on a 1000 MB disk no
        // save can pass, which is how the device tests below force a refusal.
        QTest::newRow("set above the volume") << 5000 << 1 * MB << 1000 * MB << 5000 * MB;
    }
    void guardBytes() {
        QFETCH(int, settingMb);
        QFETCH(qint64, lastPicture);
        QFETCH(qint64, volume);
        QFETCH(qint64, guard);
        QCOMPARE(free_space::guardBytes(settingMb, lastPicture, volume), guard);
    }

    void leavesEnough_data() {
        QTest::addColumn<qint64>("freeBytes");
        QTest::addColumn<qint64>("picture");
        QTest::addColumn<qint64>("guard");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plenty") << 100 * MB << 1 * MB << 10 * MB << true;
        // 11 - 1 = 10 MB stays free, exactly the guard: the limit itself is allowed, and the next
        // row takes one byte away.
        QTest::newRow("exactly the guard left") << 11 * MB << 1 * MB << 10 * MB << true;
        QTest::newRow("one byte short") << 11 * MB - 1 << 1 * MB << 10 * MB << false;
        QTest::newRow("already below the guard") << 5 * MB << 0LL << 10 * MB << false;
        // 0 - 1 MB is below a guard of 0, yet the save is allowed: off has to be a case of its
        // own, not a comparison with zero.
        QTest::newRow("volume full, guard off") << 0LL << 1 * MB << 0LL << true;
        // The difference is -1 MB, so it must stay signed; wrapped round as an unsigned number it
        // would look like plenty of room.
        QTest::newRow("picture larger than the free space") << 1 * MB << 2 * MB << 1LL << false;
    }
    void leavesEnough() {
        QFETCH(qint64, freeBytes);
        QFETCH(qint64, picture);
        QFETCH(qint64, guard);
        QFETCH(bool, allowed);
        QCOMPARE(free_space::leavesEnough(freeBytes, picture, guard), allowed);
    }

    // A refusal has to be found inside a longer message with the path in front, while the system's
    // own disk-full error must not count as one.
    void refusalIsRecognised() {
        const QString reason = free_space::refusalReason(1 * MB, 300 * 1024, 2 * MB);
        QVERIFY(free_space::isRefusal(QStringLiteral("Cannot write /x/PX_00001.PCX: ") + reason));
        QVERIFY(reason.contains(QLatin1String("2.0 MB")));
        QVERIFY(!free_space::isRefusal(QStringLiteral("Cannot write /x: No space left on device")));
    }

    void volumeOfAskedDirectory() {
        QTemporaryDir dir;
        free_space::Volume volume;
        QString reason;
        QVERIFY(free_space::volumeOf(dir.path(), &volume, &reason));
        QVERIFY(volume.totalBytes > 0 && volume.freeBytes <= volume.totalBytes);
        QVERIFY(!free_space::volumeOf(dir.filePath("missing"), &volume, &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(free_space::directoryOf("/a/b/PX_00001.PCX"), QString("/a/b"));
        // Cutting at the last slash would leave nothing for a file in the root, and a bare name
        // has no slash to cut at; these give "/" and ".".
        QCOMPARE(free_space::directoryOf("/PX.PCX"), QString("/"));
        QCOMPARE(free_space::directoryOf("PX.PCX"), QString("."));
    }

    // The real device: a save the guard refuses writes nothing, neither
    // under the name nor beside it, whichever way the picture would have
    // gone to the disk; with the guard off the same save goes through.
    void deviceRefusesASaveBelowTheGuard_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("written ahead under its name") << "";
        QTest::newRow("name changed after the snap") << "name";
        QTest::newRow("type changed after the snap") << "type";
    }
    void deviceRefusesASaveBelowTheGuard() {
        QFETCH(QString, change);
        QTemporaryDir dir;
        FakeClock clock;
        Snappy device(SourceResolver(QStringLiteral("videotestsrc")), &clock);
        SaveRequest save{dir.filePath(QStringLiteral("PX_00001.PCX")), PictureType::Pcx};
        // Set before the snap, so that the writing ahead is refused too.
        device.setFreeSpaceGuardMb(1024 * 1024 * 1024); // far more than any disk has free
        QSignalSpy ready(&device, &CaptureDevice::pictureReady);
        device.snap(save);
        QTRY_COMPARE(ready.size(), 1);
        if (change == QLatin1String("name"))
            save.fileName = dir.filePath(QStringLiteral("PX_00002.PCX"));
        if (change == QLatin1String("type"))
            save = SaveRequest{dir.filePath(QStringLiteral("PX_00001.BMP")), PictureType::Bmp};

        QString error;
        QVERIFY(!device.savePicture(save, &error));
        QVERIFY2(free_space::isRefusal(error), qPrintable(error));
        QVERIFY2(error.contains(QDir::toNativeSeparators(save.fileName)), qPrintable(error));
        // Hidden entries are listed as well, so a dot file left beside the name would show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        device.setFreeSpaceGuardMb(free_space::kOff);
        // By now save carries the changed name or type, so here snap and save agree in every row.
        device.snap(save);
        QTRY_COMPARE(ready.size(), 2);
        QVERIFY2(device.savePicture(save, &error), qPrintable(error));
        QVERIFY(QFileInfo(save.fileName).size() > 0);
    }

    // The save's end tells the size it wrote, whichever way the picture
    // went to the disk (written ahead, encoded at the save, written in
    // bands with the guard off): the one size the guard and the storage
    // forecast go by. A refused save leaves the last one.
    void saveTellsTheSizeWritten_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("guardMb");
        QTest::addColumn<QString>("change");
        // -1 is the automatic guard, so rows with it need about 2 % of the temporary directory's
        // volume free.
        QTest::newRow("written ahead") << "PCX" << -1 << "";
        QTest::newRow("type changed, guard on") << "PNG" << -1 << "type";
        QTest::newRow("type changed, guard off") << "PNG" << 0 << "type";
        QTest::newRow("JPEG, guard off") << "JPG" << 0 << "";
    }
    void saveTellsTheSizeWritten() {
        QFETCH(QString, type);
        QFETCH(int, guardMb);
        QFETCH(QString, change);
        QTemporaryDir dir;
        FakeClock clock;
        Snappy device(SourceResolver(QStringLiteral("videotestsrc")), &clock);
        const PictureType asked = *pictureTypeNamed(type);
        // A changed type: the picture was written ahead as BMP, and is saved as asked.
        SaveRequest save{dir.filePath(QStringLiteral("PX_00001.") + type),
                         change.isEmpty() ? asked : PictureType::Bmp};
        device.setFreeSpaceGuardMb(guardMb);
        QCOMPARE(device.lastSavedSize(), 0);
        QSignalSpy ready(&device, &CaptureDevice::pictureReady);
        QSignalSpy finished(&device, &CaptureDevice::saveFinished);
        device.snap(save);
        QTRY_COMPARE(ready.size(), 1);
        // The file name had its final extension from the start; in the rows marked "type" only the
        // type differs between snap and save.
        save.type = asked;
        device.startSave(save);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY2(finished.first().first().toBool(), qPrintable(finished.first().last().toString()));
        const qint64 written = QFileInfo(save.fileName).size();
        QVERIFY(written > 0);
        QCOMPARE(device.lastSavedSize(), written);

        // Raised only after a good save, so that lastSavedSize() holds a value the refusal could
        // overwrite.
        device.setFreeSpaceGuardMb(1024 * 1024 * 1024);
        save.fileName = dir.filePath(QStringLiteral("PX_00002.") + type);
        device.snap(save);
        QTRY_COMPARE(ready.size(), 2);
        device.startSave(save);
        QTRY_COMPARE(finished.size(), 2);
        QVERIFY(!finished.last().first().toBool());
        QCOMPARE(device.lastSavedSize(), written);
    }
};

QTEST_MAIN(FreeSpaceGuardTest)
#include "tst_free_space_guard.moc"
