/*
 * Checks NamingModel, which holds the naming in force and signals its changes. The tests drive its
 * setters, then read back both the stored values and the file names composed from them, with
 * signal spies counting the changes. A fresh model is made for each run of a test, so nothing
 * carries over between rows.
 */
#include "core/naming_model.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pixlo;

class NamingModelTest : public QObject {
    Q_OBJECT
private slots:
    // The counter advance takes a text as the counter box does, and the
    // composed name follows.
    void counterAdvance_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::newRow("plain") << "00042"
                               << "00042";
        QTest::newRow("cut to five") << "1234567"
                                     << "12345";
        QTest::newRow("not digits") << "12a4"
                                    << "1204";
    }
    void counterAdvance() {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        NamingModel model;
        // The spies must exist before the advance, since they record only what is emitted after
        // they are attached.
        QSignalSpy names(&model, &NamingModel::fileNameChanged);
        QSignalSpy counters(&model, &NamingModel::counterChanged);
        model.advanceCounter(text);
        QCOMPARE(model.naming().counter, counter);
        QCOMPARE(counters.count(), 1);
        // Reads the first argument of the first signal. A new model already composes "PX_" plus
        // the counter, so "12a4" is announced as "PX_1204".
        QCOMPARE(names.at(0).at(0).toString(), QStringLiteral("PX_") + counter);
    }

    // The names a snap uses, by mode, in the directory with one "/".
    void snapNames_data() {
        QTest::addColumn<bool>("counterMode");
        QTest::addColumn<QString>("snapFile");
        QTest::addColumn<QString>("finalFile");
        QTest::newRow("counter") << true << "CAM00007.JPG"
                                 << "CAM00007.JPG";
        QTest::newRow("same filename") << false << "PIXLOZZZ.JPG"
                                       << "CAM.JPG";
    }
    void snapNames() {
        QFETCH(bool, counterMode);
        QFETCH(QString, snapFile);
        QFETCH(QString, finalFile);
        NamingModel model;
        QSignalSpy directories(&model, &NamingModel::directoryChanged);
        // Holds a doubled separator inside and one at the end: the first shrinks to one, the
        // second is not doubled.
        model.setDirectory(QStringLiteral("/tmp//pictures/"));
        QCOMPARE(model.directory(), QStringLiteral("/tmp/pictures/"));
        QCOMPARE(directories.count(), 1);
        model.setFileName(counterMode, QStringLiteral("CAM"), QStringLiteral("00007"));
        QCOMPARE(model.snapFileName(QStringLiteral("JPG")), "/tmp/pictures/" + snapFile);
        QCOMPARE(model.finalFileName(QStringLiteral("JPG")), "/tmp/pictures/" + finalFile);
        QCOMPARE(model.testFileName(), QStringLiteral("/tmp/pictures/PIXLOTES.T00"));
    }

    // An awaited directory is taken back only once it is there; choosing a
    // directory ends the wait.
    void awaitedDirectory() {
        QTemporaryDir dir;
        NamingModel model;
        // Has to come before awaitDirectory(), because setting a directory cancels a wait.
        model.setDirectory(dir.path());
        // This is just a path so far; nothing exists there until mkpath(), so the first restore
        // must fail and leave the directory alone.
        const QString awaited = dir.filePath(QStringLiteral("disk"));
        model.awaitDirectory(awaited);
        QVERIFY(!model.restoreAwaitedDirectory());
        QCOMPARE(model.directory(), dir.path() + QLatin1Char('/'));
        QVERIFY(QDir().mkpath(awaited));
        QVERIFY(model.restoreAwaitedDirectory());
        QCOMPARE(model.directory(), awaited + QLatin1Char('/'));
        QVERIFY(model.awaitedDirectory().isEmpty());

        // The awaited directory exists by now, so an emptied wait here comes from setDirectory()
        // and not from a restore.
        model.awaitDirectory(awaited);
        model.setDirectory(dir.path());
        QVERIFY(model.awaitedDirectory().isEmpty());
    }
};

QTEST_GUILESS_MAIN(NamingModelTest)
#include "tst_naming_model.moc"
