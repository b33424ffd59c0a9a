/*
 * Tests two option dialogs, the one for date and time names first on its own against a NamingModel
 * and a fixed clock, then both through the menu actions of the whole program. The bare test reads
 * the preview label and the model after each edit. The window tests trigger a menu action, fill in
 * the dialog from a timer that fires while it is open, and then compare what the window or the
 * device shows with what was stored. A restart of the fixture shows that the values come back from
 * the options file.
 */
#include "core/date_time_name_options.h"
#include "core/extra_options.h"
#include "core/naming_model.h"
#include "core/warm_up_frames.h"
#include "options/date_time_names_dialog.h"
#include "options/skip_frames_dialog.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

class ExtraOptionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The preview follows the pattern as it is typed (a name taken gets its
    // suffix); OK with a refused pattern keeps the dialog open with the
    // reason and changes nothing; OK with a good one puts it in force and
    // leaves the counter's settings as they are.
    void dateTimeNamesDialogPreviewsAndRefuses() {
        QTemporaryDir dir;
        NamingModel naming;
        naming.setDirectory(dir.path());
        naming.setFileName(true, QStringLiteral("AB"), QStringLiteral("00042"));
        // 9 * 3600 + 30 * 60 is 34200 seconds into the day, so %H%M%S gives 093000 and %H%M gives
        // 0930 in the names expected below.
        FakeClock clock(9 * 3600 + 30 * 60);
        DateTimeNamesDialog dialog(
            naming, [] { return QStringLiteral("JPG"); }, clock);
        dialog.show();
        QVERIFY(!dialog.dateTimeOn->isChecked());
        QCOMPARE(dialog.namePattern->text(), QStringLiteral("PX_%Y%m%d-%H%M%S"));
        QCOMPARE(dialog.namePreview->text(), QStringLiteral("PX_20261218-093000.JPG"));

        // Opening for writing creates the file, so CAM_0930.JPG is taken by the time the pattern
        // yields it and the preview has to move on to CAM_0930_2.JPG.
        QFile taken(dir.filePath(QStringLiteral("CAM_0930.JPG")));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        dialog.namePattern->clear();
        QTest::keyClicks(dialog.namePattern, QStringLiteral("CAM_%H%M"));
        QCOMPARE(dialog.namePreview->text(), QStringLiteral("CAM_0930_2.JPG"));

        QTest::keyClicks(dialog.namePattern, QStringLiteral("/"));
        QVERIFY2(dialog.namePreview->text().contains(QStringLiteral("\"/\"")),
                 qPrintable(dialog.namePreview->text()));
        // The pattern is now "CAM_%H%M/". The box is checked as well, so the refusal has two
        // changes to hold back: the mode and the pattern both have to stay as they were in the
        // model.
        dialog.dateTimeOn->setChecked(true);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY2(dialog.namePreview->text().contains(QStringLiteral("\"/\"")),
                 qPrintable(dialog.namePreview->text()));
        QVERIFY(!naming.isDateTimeMode());
        QCOMPARE(naming.dateTimePattern(), QStringLiteral("PX_%Y%m%d-%H%M%S"));

        // The cursor is still behind the slash, so one Backspace leaves "CAM_%H%M", which is
        // accepted.
        QTest::keyClick(dialog.namePattern, Qt::Key_Backspace);
        dialog.accept();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(naming.isDateTimeMode());
        QCOMPARE(naming.dateTimePattern(), QStringLiteral("CAM_%H%M"));
        QCOMPARE(naming.composedFileName(), QStringLiteral("AB00042"));
    }

    // Through the program: Options / Date and Time Names... puts the names
    // in force, the caption shows the pattern, pixlo-options.ini keeps them
    // across a restart, and turning them off shows the counter's name again.
    void dateTimeNamesThroughTheWindow() {
        WindowFixture fixture;
        const QString counterName = fixture.w().FILEN->text();
        // The timer has to be set before the action is triggered: trigger() returns only when the
        // dialog has closed, so the lambda runs in the dialog's own event loop. A QVERIFY in the
        // lambda leaves just the lambda, which is why `shown` is checked again outside.
        const auto choose = [&](bool on, const QString &pattern) {
            bool shown = false;
            QTimer::singleShot(0, &fixture.w(), [&] {
                auto *dialog = fixture.w().findChild<DateTimeNamesDialog *>("DATETIMENAMES");
                QVERIFY(dialog);
                dialog->dateTimeOn->setChecked(on);
                dialog->namePattern->setText(pattern);
                shown = true;
                dialog->accept();
            });
            fixture.w().MNU_DATETIME->trigger();
            QVERIFY(shown);
        };
        QCOMPARE(fixture.w().MNU_DATETIME->text(), QStringLiteral("Date and Time &Names..."));
        choose(true, QStringLiteral("GARDEN_%F"));
        QCOMPARE(fixture.w().FILEN->text(), QStringLiteral("GARDEN_%F"));

        fixture.restart();
        NamingModel &naming = fixture.app().naming();
        QVERIFY(naming.isDateTimeMode());
        QCOMPARE(naming.dateTimePattern(), QStringLiteral("GARDEN_%F"));
        QCOMPARE(fixture.w().FILEN->text(), QStringLiteral("GARDEN_%F"));
        QVERIFY(fixture.messages.notices.isEmpty());

        choose(false, QStringLiteral("GARDEN_%F"));
        QCOMPARE(fixture.w().FILEN->text(), counterName);
        // Read from the file itself rather than from the running program: turning the names off
        // still keeps the pattern for the next time.
        const DateTimeNameOptions stored =
            DateTimeNameOptions::read(ExtraOptions(fixture.dir.path() + "/"));
        QVERIFY(!stored.on);
        QCOMPARE(stored.pattern, QStringLiteral("GARDEN_%F"));
    }

    // Options / Skip Frames After Opening...: 0 to 300 frames, 0 at first;
    // OK gives the device the count and pixlo-options.ini keeps it.
    void skipFramesThroughTheWindow() {
        WindowFixture fixture;
        QCOMPARE(fixture.w().MNU_SKIPFRAMES->text(),
                 QStringLiteral("Skip Frames After Opening..."));
        bool shown = false;
        // Queued before the trigger for the same reason as in the test above; accept() is what
        // lets trigger() return.
        QTimer::singleShot(0, &fixture.w(), [&] {
            auto *dialog = fixture.w().findChild<SkipFramesDialog *>("SKIPFRAMES");
            QVERIFY(dialog);
            QCOMPARE(dialog->skipFrames->value(), 0);
            QCOMPARE(dialog->skipFrames->minimum(), 0);
            QCOMPARE(dialog->skipFrames->maximum(), 300);
            dialog->skipFrames->setValue(12);
            shown = true;
            dialog->accept();
        });
        fixture.w().MNU_SKIPFRAMES->trigger();
        QVERIFY(shown);
        QCOMPARE(fixture.device.properties().warmUpFrames, 12);
        QCOMPARE(warm_up_frames::read(ExtraOptions(fixture.dir.path() + "/")), 12);
        fixture.restart();
        QCOMPARE(fixture.device.properties().warmUpFrames, 12);
    }
};

QTEST_MAIN(ExtraOptionDialogsTest)
#include "tst_extra_option_dialogs.moc"
