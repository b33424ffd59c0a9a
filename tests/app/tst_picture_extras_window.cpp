/*
 * Drives the Source Size item and the Picture Stamp dialog through the main window's menu actions.
 * Each test compares what the widgets show with the properties that reached the fixture's device
 * and with the settings files on disk. It then restarts the program and compares again, asking
 * f.w() afresh for the window.
 */
#include "core/extra_options.h"
#include "core/picture_extras.h"
#include "options/stamp_dialog.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Line n (from 1) of the settings file.
QByteArray settingsLine(const QString &path, int n) {
    // Splitting at LF leaves the CR on a CRLF line, which trimmed() drops. A line past the end
    // gives an empty array, so a short file fails the comparison instead of stopping the test.
    return readFile(path).split('\n').value(n - 1).trimmed();
}

} // namespace

class PictureExtrasWindowTest : public QObject {
    Q_OBJECT

private slots:
    // "Source Size", the sixth item of Snap Size: checked alone, shown in
    // SSIZE, kept in pixlo-options.ini across a restart, while pixlo.ini's
    // size line keeps the last of the five sizes; a click on one of those
    // turns it off again.
    void sourceSizeIsTheSixthSize() {
        WindowFixture f;
        MainWindow &w = f.w();
        QCOMPARE(w.MNU_SNAP_SIZE->actions().last(), w.MNU_SOURCE_SIZE);
        QCOMPARE(w.MNU_SOURCE_SIZE->text(), QString("Source Size"));
        // 800 x 600 differs from the default 320 x 240, so the later checks can tell a kept size
        // from one that was reset.
        w.MNU_800->trigger();
        w.MNU_SOURCE_SIZE->trigger();
        w.MNU_SOURCE_SIZE->trigger(); // a second click leaves it on
        int checked = 0;
        // Each checked action adds 1, so a sum of 1 together with the next check proves that no
        // other size is ticked.
        for (QAction *action : w.MNU_SNAP_SIZE->actions())
            checked += action->isChecked();
        QCOMPARE(checked, 1);
        QVERIFY(w.MNU_SOURCE_SIZE->isChecked());
        QCOMPARE(w.SSIZE->text(), QString("Source Size"));
        QVERIFY(f.device.properties().keepSourceSize);
        QCOMPARE(f.device.properties().snapWidth, 800);

        w.MNU_SAVE->trigger();
        QCOMPARE(settingsLine(f.path("pixlo.ini"), 8), QByteArray("800, 600"));
        // The count of line ends stays at 37: the Source Size choice adds no line to pixlo.ini.
        QCOMPARE(readFile(f.path("pixlo.ini")).count("\r\n"), 37);
        f.restart();
        QVERIFY(f.w().MNU_SOURCE_SIZE->isChecked());
        QVERIFY(!f.w().MNU_800->isChecked());
        QCOMPARE(f.w().SSIZE->text(), QString("Source Size"));
        QVERIFY(f.device.properties().keepSourceSize);

        f.w().MNU_640->trigger();
        QVERIFY(!f.w().MNU_SOURCE_SIZE->isChecked());
        QVERIFY(f.w().MNU_640->isChecked());
        QCOMPARE(f.w().SSIZE->text(), QString("640 x 480"));
        QVERIFY(!f.device.properties().keepSourceSize);
        // A new ExtraOptions reads the file itself. MNU_SAVE is not triggered after the click, so
        // the click alone must have written the option.
        QVERIFY(!PictureExtras::readSourceSize(ExtraOptions(f.dir.path() + "/")));
    }

    // Options / Picture Stamp...: OK puts the settings in force and in
    // pixlo-options.ini (kept across a restart); Cancel changes nothing.
    void stampDialogSetsTheStamp_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void stampDialogSetsTheStamp() {
        QFETCH(bool, accept);
        WindowFixture f;
        QCOMPARE(f.w().MNU_STAMP->text(), QString("Picture Stam&p..."));
        QVERIFY(!f.device.properties().stamp.on);
        bool shown = false;
        // Set before the trigger, which returns only after the dialog closes; the zero timeout
        // fires inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = f.w().findChild<StampDialog *>("STAMP");
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Picture Stamp"));
            QVERIFY(!dialog->stampOn->isChecked());
            QVERIFY(!dialog->pattern->isEnabled());
            QCOMPARE(dialog->pattern->text(), QString("%Y-%m-%d %H:%M:%S"));
            QCOMPARE(dialog->heightPercent->value(), 4);
            QCOMPARE(dialog->corner->currentText(), QString("Bottom right"));
            dialog->stampOn->setChecked(true);
            QVERIFY(dialog->pattern->isEnabled());
            dialog->pattern->setText("%H:%M");
            dialog->title->setText("Gate");
            // Title, two spaces, then the time: at 14:05 this reads "Gate  14:05".
            QCOMPARE(dialog->example->text(), "Gate  " + f.clock.localDateTime().toString("HH:mm"));
            dialog->corner->setCurrentIndex(0);
            dialog->heightPercent->setValue(9);
            shown = true;
            accept ? dialog->accept() : dialog->reject();
        });
        f.w().MNU_STAMP->trigger();
        QVERIFY(shown);

        // After Cancel the defaults must still hold, although every field was edited before
        // reject().
        StampSettings expected;
        if (accept) {
            expected.on = true;
            expected.pattern = "%H:%M";
            expected.title = "Gate";
            expected.corner = StampCorner::TopLeft;
            expected.heightPercent = 9;
        }
        QCOMPARE(f.device.properties().stamp, expected);
        QCOMPARE(QFile::exists(f.path("pixlo-options.ini")), accept);
        f.restart();
        QCOMPARE(f.device.properties().stamp, expected);
    }
};

// QtTest finds the slots through the meta-object, which the moc output included below defines for
// this class.
QTEST_MAIN(PictureExtrasWindowTest)
#include "tst_picture_extras_window.moc"
