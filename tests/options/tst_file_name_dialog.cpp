/*
 * Drives FileNameDialog with simulated keys and clicks and checks its boxes, the file name it
 * composes, the directory in force and the signals it sends. Helpers find the controls by object
 * name and type into them as a user would, so that length limits and filters take part.
 * Data-driven tests send their rows through the same steps, a null QString standing for a step to
 * skip or a name that must be refused. The dialog takes up the current directory when it is built,
 * so tests that depend on it change it first; init and cleanup save and restore it around each
 * test. Temporary directories play the part of drives.
 */
#include "app/main_window.h"
#include "core/snap_controller.h"
#include "options/file_name_dialog.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Both the type and the object name have to match, at any depth below the dialog. A missing
// control ends the whole test program through qFatal, so callers use the result without a null
// check.
template <typename T> T *control(QObject *dialog, const char *name) {
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Goes through key events because setText would pass by the box's validator. The Backspace matters
// for an empty text: nothing is typed then, and without it the old content would stay, merely
// selected.
void retype(QLineEdit *box, const QString &text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Looks the drive up by its item data, the root path, not by the text shown. setCurrentIndex sends
// currentIndexChanged but not activated; a root that is not in the list gives index -1, which
// deselects.
void chooseDrive(FileNameDialog &dialog, const QString &root) {
    auto *drives = control<QComboBox>(&dialog, "Drive1");
    drives->setCurrentIndex(drives->findData(root));
}

QString shownDrive(FileNameDialog &dialog) {
    return control<QComboBox>(&dialog, "Drive1")->currentData().toString();
}

// Asks for QAbstractButton so that push buttons and radio buttons can both be named.
void click(QObject *dialog, const char *name) {
    QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
}

// One snap through the device events and the save step.
void snap(WindowFixture &f) {
    // Stays off for the rest of the fixture's life, so each picture is saved by the explicit call
    // below.
    f.device.autoDeliver = false;
    f.device.snap();
    f.saveSnappedPicture();
}

// Every file under the directory, as paths relative to it.
QStringList filesUnder(const QString &directory) {
    QStringList files;
    // Directories themselves are not listed, nor are hidden files, as the filter does not ask for
    // them. The iterator promises no order, hence the sort before lists are compared.
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(directory).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Lines 9 to 11 of the settings file: naming mode, name and counter.
QStringList storedNamingLines(const QString &ini) {
    const QList<QByteArray> lines = readFile(ini).split('\n');
    QStringList naming;
    for (int i = 8; i < 11 && i < lines.size(); ++i)
        naming << QString::fromUtf8(lines[i]).chopped(1);
    return naming;
}

} // namespace

// The tests share m_root, whose directories stay from one test to the next; mkpath accepts those
// that already exist. Tests that count folders use a temporary directory of their own instead.
class FileNameDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_startDirectory = QDir::currentPath();
        QVERIFY(m_root.isValid());
    }
    // The current directory belongs to the whole process, so it is put back even after a failed
    // test; otherwise the next dialog would start in the wrong place.
    void cleanup() { QDir::setCurrent(m_startDirectory); }

    void firstLoadShowsCurrentDirectoryAndDefaults() {
        QVERIFY(QDir(m_root.path()).mkpath("program"));
        const QString program = QDir(m_root.path()).filePath("program");
        QDir::setCurrent(program);
        // The current directory is already `program`, which lies below the one root offered, so
        // that root is the drive of the first load.
        FileNameDialog dialog(nullptr, {m_root.path()});

        QCOMPARE(dialog.objectName(), QString("SET_NAME"));
        QCOMPARE(dialog.windowTitle(), QString("Set FileName"));
        QVERIFY(dialog.isCounterMode());
        QVERIFY(!dialog.isSameFilename());
        QCOMPARE(dialog.finput(), QString("PX_"));
        QCOMPARE(dialog.fstart(), QString("00000"));
        QCOMPARE(dialog.composedFileName(), QString("PX_00000"));
        // The two getters differ in form: directoryPath() has no slash at the end, filepath() has
        // one, ready for a file name to follow.
        QCOMPARE(dialog.directoryPath(), program);
        QCOMPARE(dialog.filepath(), program + "/");
        QCOMPARE(dialog.loadDrive(), m_root.path());
    }

    // Esc does not leave; Cancel, and a close button the window manager
    // shows anyway, leave and put back the name in force.
    void escapeStaysCancelAndCloseLeave_data() {
        QTest::addColumn<bool>("byCloseButton");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close button") << true;
    }
    void escapeStaysCancelAndCloseLeave() {
        QFETCH(bool, byCloseButton);
        FileNameDialog dialog;
        QSignalSpy accepted(&dialog, &FileNameDialog::fileNameChanged);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // Gives the dialog something to put back: "ab" must be gone from the box after either way
        // out.
        retype(control<QLineEdit>(&dialog, "FINPUT"), "ab");
        if (byCloseButton)
            dialog.close();
        else
            QTest::mouseClick(control<QPushButton>(&dialog, "Cancel"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(dialog.finput(), QString("PX_"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Whatever is typed or chosen and then cancelled never reaches a file
    // name or the settings file, not even through a snap while the dialog is
    // open. A null text leaves that box untouched.
    void cancelLeavesTheNamingAsItWas_data() {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedCounter");
        QTest::addColumn<bool>("clickSameFilename");
        QTest::addColumn<bool>("snapWhileOpen");
        QTest::newRow("name leading out of the directory") << "../" << QString() << false << false;
        QTest::newRow("lower case and blank") << "a b" << QString() << false << false;
        QTest::newRow("counter") << QString() << "7" << false << false;
        QTest::newRow("Same Filename") << QString() << QString() << true << false;
        QTest::newRow("everything, snapping while open") << "../"
                                                         << "7" << true << true;
    }
    void cancelLeavesTheNamingAsItWas() {
        QFETCH(QString, typedName);
        QFETCH(QString, typedCounter);
        QFETCH(bool, clickSameFilename);
        QFETCH(bool, snapWhileOpen);
        WindowFixture f;
        MainWindow &w = f.w();
        PixloApp &app = f.app();
        // This is the program's own dialog, so the snaps, the saved settings and the window's
        // caption below all depend on the naming it has in force.
        FileNameDialog &dialog = app.fileNameDialog();
        // Pictures go one level down, so a name leading out stays in view.
        QVERIFY(QDir(f.dir.path()).mkdir("pics"));
        // With pictures going to pics, a name such as "../" would put its file in f.dir, which
        // filesUnder() below also searches.
        QVERIFY(dialog.selectStoredDirectory(f.path("pics")));

        dialog.show();
        if (clickSameFilename)
            click(&dialog, "Option1");
        // Tests for null, not for empty, because an empty text is a real entry that clears the
        // box.
        if (!typedName.isNull())
            retype(control<QLineEdit>(&dialog, "FINPUT"), typedName);
        if (!typedCounter.isNull())
            retype(control<QLineEdit>(&dialog, "FSTART"), typedCounter);
        // show() does not block, so pictures can be taken here with the typed values still in the
        // boxes. They must get the names in force, PX_00000 and PX_00001.
        if (snapWhileOpen) {
            snap(f);
            snap(f);
        }
        click(&dialog, "Cancel");
        QVERIFY(!dialog.isVisible());

        // The settings are saved before the rows without open snaps take their pictures, so the
        // stored counter is 00002 only where two were taken while the dialog was open. The leading
        // "1" is Counter mode.
        const QString counter = snapWhileOpen ? "00002" : "00000";
        w.MNU_SAVE->trigger();
        QCOMPARE(storedNamingLines(f.path("pixlo.ini")), QStringList({"1", "PX_", counter}));
        // Brings these rows to two pictures as well, so that the checks below hold for every row:
        // files 00000 and 00001 on disk and 00002 as the next name. The exact list also shows that
        // no other file is left behind.
        if (!snapWhileOpen) {
            snap(f);
            snap(f);
        }
        QCOMPARE(w.FILEN->text(), QString("PX_00002"));
        QCOMPARE(filesUnder(f.dir.path()),
                 QStringList({"pics/PX_00000.PCX", "pics/PX_00001.PCX", "pixlo.ini"}));

        dialog.show(); // the next opening shows the naming in force
        QVERIFY(control<QRadioButton>(&dialog, "Option2")->isChecked());
        QCOMPARE(dialog.finput(), QString("PX_"));
        QCOMPARE(dialog.fstart(), QString("00002"));
    }

    // The temporary file and the calibration's test file are the program's
    // own: a fixed name equal to either is refused, as an empty one is.
    void reservedFixedNameIsRefused_data() {
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("thenCounter");
        QTest::addColumn<QString>("filen"); // null: refused
        // Typed in lower case on purpose: names are turned to upper case, as "pixlozz" becoming
        // PIXLOZZ shows, so the comparison must not depend on case.
        QTest::newRow("temporary file's name") << "pixlozzz" << false << QString();
        QTest::newRow("test file's name") << "PIXLOTES" << false << QString();
        QTest::newRow("one letter short") << "pixlozz" << false << "PIXLOZZ";
        // Counter mode cuts the prefix to three letters, so PIXLOZZZ becomes PIX plus 00000. The
        // name is judged after that cut and is no longer a reserved one.
        QTest::newRow("cut to a Counter prefix") << "pixlozzz" << true << "PIX00000";
    }
    void reservedFixedNameIsRefused() {
        QFETCH(QString, typedName);
        QFETCH(bool, thenCounter);
        QFETCH(QString, filen);
        FileNameDialog dialog;
        QSignalSpy accepted(&dialog, &FileNameDialog::fileNameChanged);
        dialog.show();
        // Same Filename comes first because Counter mode stops typing after three letters, and the
        // eight letters would never get into the box.
        click(&dialog, "Option1");
        retype(control<QLineEdit>(&dialog, "FINPUT"), typedName);
        if (thenCounter)
            click(&dialog, "Option2");
        click(&dialog, "OK");

        if (filen.isNull()) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(accepted.count(), 0);
            // Option1 is still checked in the open dialog, yet the composed name and the mode are
            // the old ones: both report the naming in force, not the state of the buttons.
            QCOMPARE(dialog.composedFileName(), QString("PX_00000"));
            QVERIFY(dialog.isCounterMode());
        } else {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(accepted.count(), 1);
            QCOMPARE(accepted.at(0).at(0).toString(), filen);
        }
    }

    // Typing into the boxes, choosing the mode and pressing OK. A null
    // counter leaves the counter box untouched; a null file name means OK
    // must refuse and keep the dialog open.
    void ok_data() {
        QTest::addColumn<bool>("sameFirst");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<QString>("typedCounter");
        QTest::addColumn<bool>("thenCounter");
        QTest::addColumn<QString>("shownCounter");
        QTest::addColumn<QString>("finput");
        QTest::addColumn<QString>("fstart");
        QTest::addColumn<QString>("filen");
        // The box keeps the bare "7" until OK, which pads it to 00007 and turns the prefix to
        // upper case.
        QTest::newRow("Counter ab, 7") << false << "ab"
                                       << "7" << false << "7"
                                       << "AB"
                                       << "00007"
                                       << "AB00007";
        // The blank and the digit 2 each become an underscore, so "cam 2" gives CAM__. The counter
        // keeps its value but is no part of a fixed name.
        QTest::newRow("Same Filename with blank and digit")
            << true << "cam 2" << QString() << false << "00000"
            << "CAM__"
            << "00000"
            << "CAM__";
        // All eight letters fit a fixed name and stay in the box after the switch to Counter; OK
        // then cuts them to ABC.
        QTest::newRow("typed under 8, then Counter")
            << true << "abcdefgh" << QString() << true << "00000"
            << "ABC"
            << "00000"
            << "ABC00000";
        QTest::newRow("typing stops at the Counter limit")
            << false << "abcd" << QString() << false << "00000"
            << "ABC"
            << "00000"
            << "ABC00000";
        // A character that is no digit turns into 0 as it is typed, so "12a" shows as 120 and OK
        // pads it to 00120.
        QTest::newRow("counter filter") << false << "px"
                                        << "12a" << false << "120"
                                        << "PX"
                                        << "00120"
                                        << "PX00120";
        QTest::newRow("typing stops at five digits") << false << "px"
                                                     << "1234567" << false << "12345"
                                                     << "PX"
                                                     << "12345"
                                                     << "PX12345";
        // The empty text here is not null, so the box really is cleared; OK fills it with 00000
        // rather than refusing.
        QTest::newRow("emptied counter") << false << "px"
                                         << "" << false << ""
                                         << "PX"
                                         << "00000"
                                         << "PX00000";
        // OK refuses the empty name but has already padded the counter, so the box shows 00007 in
        // the dialog that stays open.
        QTest::newRow("empty name stays open") << false << ""
                                               << "7" << false << "7"
                                               << ""
                                               << "00007" << QString();
    }
    void ok() {
        QFETCH(bool, sameFirst);
        QFETCH(QString, typedName);
        QFETCH(QString, typedCounter);
        QFETCH(bool, thenCounter);
        QFETCH(QString, shownCounter);
        QFETCH(QString, finput);
        QFETCH(QString, fstart);
        QFETCH(QString, filen);

        FileNameDialog dialog;
        QSignalSpy accepted(&dialog, &FileNameDialog::fileNameChanged);
        dialog.show();
        if (sameFirst)
            QTest::mouseClick(control<QRadioButton>(&dialog, "Option1"), Qt::LeftButton);
        retype(control<QLineEdit>(&dialog, "FINPUT"), typedName);
        if (!typedCounter.isNull())
            retype(control<QLineEdit>(&dialog, "FSTART"), typedCounter);
        // Read before OK, so this is the box as typed, after limit and filter but before padding.
        QCOMPARE(dialog.fstart(), shownCounter);
        if (thenCounter) {
            QTest::mouseClick(control<QRadioButton>(&dialog, "Option2"), Qt::LeftButton);
            QCOMPARE(dialog.finput(), typedName); // a new limit alone cuts nothing
        }

        QTest::mouseClick(control<QPushButton>(&dialog, "OK"), Qt::LeftButton);
        QCOMPARE(dialog.finput(), finput);
        QCOMPARE(dialog.fstart(), fstart);
        if (filen.isNull()) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(accepted.count(), 0);
        } else {
            QVERIFY(!dialog.isVisible());
            QCOMPARE(accepted.count(), 1);
            QCOMPARE(accepted.at(0).at(0).toString(), filen);
            // Counter is in force unless Same Filename was chosen first and not taken back by the
            // later click on Counter.
            QCOMPARE(dialog.isCounterMode(), !sameFirst || thenCounter);
        }
    }

    void storedNamingSetsModeAndBoxes() {
        FileNameDialog dialog;
        QSignalSpy changed(&dialog, &FileNameDialog::fileNameChanged);
        // Mode 0 is the fixed name, which keeps all five letters of "pxcam". The counter is padded
        // and kept all the same, ready for a change to Counter mode.
        dialog.applyStoredNaming(0, "pxcam", 12);
        QCOMPARE(changed.last().at(0).toString(), QString("PXCAM"));
        QVERIFY(dialog.isSameFilename());
        QVERIFY(!dialog.isCounterMode());
        QCOMPARE(dialog.finput(), QString("PXCAM"));
        QCOMPARE(dialog.fstart(), QString("00012"));

        // Mode 1 cuts to three letters and five digits: "pxcam" and 1234567 make PXC12345. The
        // counter keeps its first digits, not its last.
        dialog.applyStoredNaming(1, "pxcam", 1234567);
        QCOMPARE(changed.last().at(0).toString(), QString("PXC12345"));
        QVERIFY(dialog.isCounterMode());
        QVERIFY(!dialog.isSameFilename());
        QCOMPARE(dialog.finput(), QString("PXC"));
        QCOMPARE(dialog.composedFileName(), QString("PXC12345"));
    }

    // Pictures taken while the dialog is hidden leave its boxes alone (no
    // one sees them); opened, it shows the counter and name in force, and
    // while it is open each advance shows at once.
    void counterTakenWhileHiddenShowsWhenOpened() {
        FileNameDialog dialog;
        dialog.applyStoredNaming(1, "cam", 7);
        auto *counterBox = control<QLineEdit>(&dialog, "FSTART");
        auto *nameBox = control<QLineEdit>(&dialog, "FINPUT");
        // Attached after the stored naming is applied, so that only writes caused by the advances
        // would count.
        QSignalSpy boxWrites(counterBox, &QLineEdit::textChanged);
        dialog.advanceCounter("00008");
        dialog.advanceCounter("00009");
        QCOMPARE(boxWrites.count(), 0);
        // The box has not been written, so the getter must answer from the naming in force while
        // the dialog is hidden.
        QCOMPARE(dialog.fstart(), QString("00009"));
        QCOMPARE(dialog.composedFileName(), QString("CAM00009"));

        dialog.show();
        QCOMPARE(counterBox->text(), QString("00009"));
        QCOMPARE(nameBox->text(), QString("CAM"));
        QVERIFY(control<QRadioButton>(&dialog, "Option2")->isChecked());
        dialog.advanceCounter("00010");
        QCOMPARE(counterBox->text(), QString("00010"));

        // Cancel after more pictures: the boxes show the naming in force.
        dialog.hide();
        dialog.advanceCounter("00011");
        dialog.show();
        QCOMPARE(counterBox->text(), QString("00011"));
        // OK on boxes nobody has touched has to keep the name in force; a box left at 00010 would
        // set the counter back by one picture.
        QTest::mouseClick(control<QPushButton>(&dialog, "OK"), Qt::LeftButton);
        QCOMPARE(dialog.composedFileName(), QString("CAM00011"));
    }

    void counterAdvanceWriteIsCutAndFiltered() {
        FileNameDialog dialog;
        // The letter becomes 0 and the sixth character is dropped: "12a456" gives 12045.
        dialog.setFstart("12a456");
        QCOMPARE(dialog.fstart(), QString("12045"));
        // Lower case stays here; the change to upper case comes with OK or a stored naming, not
        // with a plain write to the box.
        dialog.setFinput("abcdef"); // a program write is cut to the Counter limit
        QCOMPARE(dialog.finput(), QString("abc"));
    }

    void pickedDirectoryIsInForceAtOnce() {
        QVERIFY(QDir(m_root.path()).mkpath("pics"));
        const QString pics = QDir(m_root.path()).filePath("pics");
        FileNameDialog dialog;
        QSignalSpy changed(&dialog, &FileNameDialog::directoryChanged);
        dialog.show();

        auto *tree = control<QTreeView>(&dialog, "Dir1");
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        QVERIFY(model);
        // Changing the tree's current index is enough to put the directory in force, without OK.
        // That is why Cancel further down leaves it alone, though it does undo names and counter.
        tree->setCurrentIndex(model->index(pics)); // as a click in the list
        QCOMPARE(dialog.filepath(), pics + "/");
        QCOMPARE(dialog.directoryPath(), pics);
        QCOMPARE(changed.last().at(0).toString(), pics + "/");

        QTest::mouseClick(control<QPushButton>(&dialog, "Cancel"), Qt::LeftButton);
        QCOMPARE(dialog.filepath(), pics + "/");

        // The root already ends in a slash and must not get a second one.
        tree->setCurrentIndex(model->index("/"));
        QCOMPARE(dialog.filepath(), QString("/"));
    }

    void vanishedDirectoryIsNoPick() {
        QTemporaryDir base;
        QDir root(base.path());
        QVERIFY(root.mkpath("a") && root.mkpath("pics"));
        const QString pics = root.filePath("pics");
        FileNameDialog dialog;
        dialog.show();
        auto *tree = control<QTreeView>(&dialog, "Dir1");
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        tree->setCurrentIndex(model->index(pics));
        const QModelIndex parent = model->index(base.path());
        // QFileSystemModel lists directories in the background, so the test waits for both
        // folders. Had it not seen two first, the count of one below could be a half-finished
        // listing instead of the removal.
        QTRY_COMPARE(model->rowCount(parent), 2);

        QVERIFY(root.rmdir("pics"));
        QTRY_COMPARE(model->rowCount(parent), 1);
        // When the current row disappears, the tree view can move its current index to another row
        // by itself. The dialog must not take that for a choice of the user.
        QCOMPARE(dialog.filepath(), pics + "/");
    }

    // Folders made while the dialog is open, or while it was hidden after
    // their parent had been listed, show in the tree.
    void folderTreeShowsNewFolders() {
        QTemporaryDir base;
        QDir root(base.path());
        QVERIFY(root.mkpath("a"));
        FileNameDialog dialog;
        QVERIFY(dialog.selectStoredDirectory(root.filePath("a")));
        auto *tree = control<QTreeView>(&dialog, "Dir1");
        // Fetches the model and the index anew on each call, as QTRY_COMPARE calls it repeatedly
        // while rows come and go.
        const auto foldersShown = [&] {
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            return model->rowCount(model->index(base.path()));
        };

        dialog.show();
        QTRY_COMPARE(foldersShown(), 1);
        QVERIFY(root.mkdir("b"));
        QTRY_COMPARE(foldersShown(), 2);

        click(&dialog, "Cancel");
        // Made while the dialog is hidden, after the parent was listed; showing the dialog again
        // has to bring the count to three. Folder d then checks that changes are still followed
        // after reopening.
        QVERIFY(root.mkdir("c"));
        dialog.show();
        QTRY_COMPARE(foldersShown(), 3);
        QVERIFY(root.mkdir("d"));
        QTRY_COMPARE(foldersShown(), 4);
        QCOMPARE(dialog.directoryPath(), root.filePath("a"));
    }

    void storedDirectory() {
        FileNameDialog dialog;
        QVERIFY(dialog.selectStoredDirectory(m_root.path() + "/"));
        QCOMPARE(dialog.filepath(), m_root.path() + "/");
        QCOMPARE(dialog.directoryPath(), m_root.path());
        QVERIFY(dialog.selectStoredDirectory("/"));
        QCOMPARE(dialog.filepath(), QString("/"));

        // Created after the two accepted calls, so the count of 0 speaks for the refused ones
        // alone: a missing path and a null one return false and change nothing.
        QSignalSpy changed(&dialog, &FileNameDialog::directoryChanged);
        QVERIFY(!dialog.selectStoredDirectory(m_root.path() + "/missing"));
        QVERIFY(!dialog.selectStoredDirectory(QString()));
        QCOMPARE(dialog.filepath(), QString("/"));
        QCOMPARE(changed.count(), 0);
    }

    // A stored directory that is not there is kept for the settings and taken
    // back once it appears, unless the user has picked another one meanwhile.
    void awaitedDirectory_data() {
        QTest::addColumn<bool>("userPicks");
        QTest::newRow("comes back") << false;
        QTest::newRow("a pick ends the wait") << true;
    }
    void awaitedDirectory() {
        QFETCH(bool, userPicks);
        QTemporaryDir base;
        QDir root(base.path());
        QVERIFY(root.mkpath("pics"));
        const QString pics = root.filePath("pics");
        const QString disk = root.filePath("disk");
        FileNameDialog dialog;
        dialog.show();
        const QString inForce = dialog.filepath();
        dialog.awaitStoredDirectory(disk);
        QVERIFY(!dialog.restoreStoredDirectory());
        QCOMPARE(dialog.filepath(), inForce);
        // While the wait lasts the two getters part: directoryPath() gives the awaited directory,
        // as the settings should keep it, and filepath() the one that pictures go to.
        QCOMPARE(dialog.directoryPath(), disk);

        if (userPicks) {
            auto *tree = control<QTreeView>(&dialog, "Dir1");
            auto *model = qobject_cast<QFileSystemModel *>(tree->model());
            tree->setCurrentIndex(model->index(pics));
        }
        // The directory now exists in both rows, so only the pick decides whether restoring
        // succeeds. With no pick both getters move to disk; with one they stay at pics.
        QVERIFY(root.mkpath("disk"));
        QCOMPARE(dialog.restoreStoredDirectory(), !userPicks);
        QCOMPARE(dialog.directoryPath(), userPicks ? pics : disk);
        QCOMPARE(dialog.filepath(), (userPicks ? pics : disk) + "/");
        // The wait is over either way, ended by the return above or by the pick, so a second call
        // has nothing to do.
        QVERIFY(!dialog.restoreStoredDirectory());
    }

    // Temporary directories stand in for volumes: A holds the current
    // directory (the first load's drive), B and C are others.
    void driveChangeShowsTheDrivesCurrentDirectory() {
        const Volumes v = makeVolumes();
        // makeVolumes() has made a/program the current directory, so a is the drive shown first,
        // though it is only the position of that directory that decides it.
        FileNameDialog dialog(nullptr, {v.a, v.b});
        QCOMPARE(shownDrive(dialog), v.a);

        chooseDrive(dialog, v.b);
        QCOMPARE(dialog.filepath(), v.b + "/"); // nothing picked there yet: its mount point
        QVERIFY(dialog.selectStoredDirectory(v.b + "/x"));
        chooseDrive(dialog, v.a);
        QCOMPARE(dialog.filepath(), v.current + "/");
        chooseDrive(dialog, v.b);
        QCOMPARE(dialog.filepath(), v.b + "/x/"); // the directory last picked there
    }

    void notReadyDriveReturnsToLoadDrive() {
        const Volumes v = makeVolumes();
        FileNameDialog dialog(nullptr, {v.a, v.b, v.c});
        // Moves away from a first, so that the return can be told apart: it goes to the drive of
        // the first load, a, and not to the one chosen last, c.
        chooseDrive(dialog, v.c);
        dialog.isVolumeReady = [&](const QString &root) { return root != v.b; };

        // The real message, closed as a user would.
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer closer;
        // The message box blocks chooseDrive() in an event loop of its own, so only a timer can
        // reach it. The texts are copied before the click, which closes the box and lets the call
        // go on.
        connect(&closer, &QTimer::timeout, &dialog, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible()) {
                    text = box->text();
                    title = box->windowTitle();
                    icon = box->icon();
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        closer.start(10);
        chooseDrive(dialog, v.b);
        closer.stop();

        QCOMPARE(text, QString("No disk in drive"));
        QCOMPARE(title, QString("No Drive"));
        QCOMPARE(icon, QMessageBox::Warning);
        QCOMPARE(shownDrive(dialog), v.a);
        QCOMPARE(dialog.filepath(), v.current + "/");
    }

    void notReadyLoadDriveEndsAfterOneMessage() {
        const Volumes v = makeVolumes();
        FileNameDialog dialog(nullptr, {v.a, v.b, v.c});
        chooseDrive(dialog, v.b);
        // Only b is ready, so a, the drive to return to, fails as well.
        dialog.isVolumeReady = [&](const QString &root) { return root == v.b; };
        int messages = 0;
        dialog.showNoDiskMessage = [&] { ++messages; };

        // Neither c nor the fallback a can be read, so the choice ends on b, where it was, with a
        // single message instead of one for each failed drive.
        chooseDrive(dialog, v.c);
        QCOMPARE(messages, 1);
        QCOMPARE(shownDrive(dialog), v.b);
        QCOMPARE(dialog.filepath(), v.b + "/");

        chooseDrive(dialog, v.a); // the first load's drive itself
        QCOMPARE(messages, 2);
        QCOMPARE(shownDrive(dialog), v.b);
        QCOMPARE(dialog.filepath(), v.b + "/");
    }

private:
    struct Volumes {
        QString a, b, c, current;
    };
    // Call it before building the dialog, because it also sets the current directory that the
    // dialog starts from. Calling it again in a later test is harmless, as the paths may exist
    // already.
    Volumes makeVolumes() {
        QDir root(m_root.path());
        for (const char *path : {"a/program", "b/x", "c"})
            root.mkpath(path);
        const Volumes v{root.filePath("a"), root.filePath("b"), root.filePath("c"),
                        root.filePath("a/program")};
        QDir::setCurrent(v.current);
        return v;
    }

    QTemporaryDir m_root;
    QString m_startDirectory;
};

QTEST_MAIN(FileNameDialogTest)
#include "tst_file_name_dialog.moc"
