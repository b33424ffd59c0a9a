// File / Make Video from Pictures... in the program: the pictures of the
// naming in force or of a folder and pattern, a video made while the window
// goes on, and Cancel.

#include "device/picture_writer.h"
#include "test_pictures.h"
#include "window_fixture.h"
#include "windows/make_video_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;
using pixlo::test::WindowFixture;

namespace {

void writePictures(WindowFixture &f, const QStringList &names, int width = 64) {
    for (const QString &name : names) {
        QString error;
        QVERIFY2(writePicture(test::noisyPicture(width, width * 3 / 4), f.path(name),
                              QFileInfo(name).suffix(), 80, &error),
                 qPrintable(error));
    }
}

MakeVideoDialog *openDialog(WindowFixture &f) {
    f.w().MNU_VIDEO->trigger();
    MakeVideoDialog *dialog = f.app().makeVideoDialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

} // namespace

class MakeVideoDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { qRegisterMetaType<pixlo::VideoOutcome>(); }

    // The File menu holds it before Exit, between separators.
    void menuItem() {
        WindowFixture f;
        const QList<QAction *> items = f.w().MNU_file->actions();
        const int at = items.indexOf(f.w().MNU_VIDEO);
        QVERIFY(at > 0);
        QCOMPARE(f.w().MNU_VIDEO->text(), QString("Make &Video from Pictures..."));
        QVERIFY(items[at - 1]->isSeparator());
        QVERIFY(items[at + 1]->isSeparator());
        QCOMPARE(items[at + 2], f.w().MNU_ES);
        QCOMPARE(items.last(), f.w().exit_pixlo);
    }

    // The counter pictures of the naming in force (gaps and other types
    // aside), made into a video under the name chosen, the extension added.
    void videoOfTheCounterPictures() {
        WindowFixture f;
        writePictures(f, {"PX_00000.PCX", "PX_00001.PCX", "PX_00003.PCX", "PX_00002.JPG"});
        MakeVideoDialog *dialog = openDialog(f);
        QVERIFY(dialog);
        QVERIFY(dialog->fromNaming->isChecked());
        QVERIFY2(dialog->fromNaming->text().endsWith("PX_#####.PCX"),
                 qPrintable(dialog->fromNaming->text()));
        QCOMPARE(dialog->pictureCount->text(), QString("3 pictures, PX_00000.PCX to PX_00003.PCX"));
        QCOMPARE(dialog->pictures(), (QStringList{"PX_00000.PCX", "PX_00001.PCX", "PX_00003.PCX"}));

        QString suggested;
        dialog->chooseOutput = [&](const QString &suggestion) {
            suggested = suggestion;
            return f.path("timelapse");
        };
        QSignalSpy ended(dialog, &MakeVideoDialog::videoEnded);
        QTest::mouseClick(dialog->make, Qt::LeftButton);
        QCOMPARE(suggested, f.path("PX_00000.webm"));
        QVERIFY(dialog->isMaking());
        QVERIFY(dialog->cancel->isEnabled());
        QVERIFY(!dialog->make->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        QCOMPARE(dialog->result->text(),
                 QString("Made timelapse.webm: 3 pictures, 0.3 s at 10 frames per second."));
        QCOMPARE(dialog->progress->value(), 3);
        QVERIFY(QFileInfo(f.path("timelapse.webm")).size() > 0);
        QVERIFY(dialog->make->isEnabled());
        QVERIFY(!dialog->cancel->isEnabled());
    }

    // A folder and a pattern take any names, date and time ones included.
    void folderAndPattern() {
        WindowFixture f;
        writePictures(f, {"PX_00001.PCX", "PX_20261218-0500.JPG", "PX_20261218-0400.JPG"});
        MakeVideoDialog *dialog = openDialog(f);
        QVERIFY(dialog);
        dialog->fromFolder->click();
        QVERIFY(dialog->pattern->isEnabled());
        dialog->pattern->setText("PX_2026*.JPG");
        QCOMPARE(dialog->pictures(), (QStringList{"PX_20261218-0400.JPG", "PX_20261218-0500.JPG"}));
        dialog->pattern->setText("*.PNG");
        QCOMPARE(dialog->pictureCount->text(), QString("No pictures match"));
        QVERIFY(!dialog->make->isEnabled());
        dialog->folder->setText(f.path("nowhere"));
        QVERIFY(dialog->pictureCount->text().contains("cannot be read"));
    }

    // Cancel while the video is made: the window is still served, and no
    // file is left under the name; no name chosen starts nothing.
    void cancelLeavesNoVideo() {
        WindowFixture f;
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QString("PX_%1.PCX").arg(i, 5, 10, QChar('0'));
        writePictures(f, names, 320);
        MakeVideoDialog *dialog = openDialog(f);
        QVERIFY(dialog);
        dialog->chooseOutput = [](const QString &) { return QString(); };
        QTest::mouseClick(dialog->make, Qt::LeftButton);
        QVERIFY(!dialog->isMaking());

        dialog->chooseOutput = [&](const QString &) { return f.path("cancelled.webm"); };
        QSignalSpy ended(dialog, &MakeVideoDialog::videoEnded);
        QTest::mouseClick(dialog->make, Qt::LeftButton);
        QTRY_VERIFY(dialog->progress->value() >= 1);
        QVERIFY(!dialog->timeLeft->text().isEmpty());
        QTest::mouseClick(dialog->cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
        QCOMPARE(dialog->result->text(), QString("Cancelled: no video was made."));
        QVERIFY(!QFile::exists(f.path("cancelled.webm")));
        const QStringList hidden =
            QDir(f.dir.path()).entryList({".*pixlo-*"}, QDir::Files | QDir::Hidden);
        QCOMPARE(hidden, QStringList());
    }
};

QTEST_MAIN(MakeVideoDialogTest)
#include "tst_make_video_dialog.moc"
