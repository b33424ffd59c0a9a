/*
 * Tests the guide viewer and its loader, the status window, the about box and the artwork
 * pictures. Windows and temporary directories are locals of the test that uses them, so the tests
 * can run alone. The loader is called directly on a path, then the viewer is built on a directory
 * and its text read back from the display. Child widgets are found by object name, so those names
 * are part of what is tested. One test starts this same executable again and tells the two runs
 * apart by an environment variable.
 */
#include "windows/about_box.h"
#include "windows/artwork.h"
#include "windows/status_window.h"
#include "windows/text_viewer.h"
#include "windows/twips.h"

#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pixlo;

namespace {

// The exact text loadText() must give when it cannot use the guide. The blank line in the middle
// of the last sentence is part of it. Lines end in CR LF here, while a QPlainTextEdit gives its
// text back with LF alone, so the viewer test converts before comparing.
const QString notFound =
    QStringLiteral("ERROR:  PIXLO.TXT not found in Pixlo directory!\r\n\r\n"
                   "Check the install file, or visit the Pixlo webpage to get a"
                   "\r\n\r\nintact and current version of Pixlo");

// A program directory ("/"-terminated) holding pixlo.txt with the given bytes.
struct ProgramDir {
    // Removes the directory and its contents when it is destroyed, so a ProgramDir must outlive
    // the use of its path.
    QTemporaryDir dir;
    QString path() const { return dir.path() + QLatin1Char('/'); }
    // Opening for writing empties an existing file, so a second call replaces the guide. The file
    // is closed when the function returns, which puts the bytes on disk before the test reads
    // them.
    void writeGuide(const QByteArray &bytes) {
        QFile file(path() + QStringLiteral("pixlo.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

} // namespace

// Lets an Artwork travel in a QVariant, as the test data columns and QFETCH need. The macro
// specializes a Qt template and so has to stand at global scope.
Q_DECLARE_METATYPE(Artwork)

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this first, then runs loadText() once for each row. The rule the rows fix:
    // every line comes back ended by CR LF, whatever ended it in the file. So "a\nb", whose last
    // line has no end, gives "a\r\nb\r\n".
    void loadText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("lines") << QByteArray("first\nsecond line\n")
                               << QStringLiteral("first\r\nsecond line\r\n");
        QTest::newRow("last line without end")
            << QByteArray("a\nb") << QStringLiteral("a\r\nb\r\n");
        // The CR already there must not be doubled: the text comes back as it was.
        QTest::newRow("CR LF file") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
        QTest::newRow("blank lines kept")
            << QByteArray("a\n\n\nb\n") << QStringLiteral("a\r\n\r\n\r\nb\r\n");
        QTest::newRow("only a line end") << QByteArray("\n") << QStringLiteral("\r\n");
        // No bytes means no line, so no line end is added; the row above has one empty line and
        // gives one CR LF.
        QTest::newRow("empty file") << QByteArray() << QString();
        // The bytes c3 bc and c3 9f must become the single characters U+00FC and U+00DF. The
        // letter e is written \x65 because it is itself a hex digit and would be taken into the
        // escape before it.
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f\x65\n")
                               << QStringLiteral("Gr\u00fc\u00dfe\r\n");
    }
    void loadText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ProgramDir dir;
        dir.writeGuide(bytes);
        QCOMPARE(TextViewer::loadText(dir.path() + "pixlo.txt"), text);
    }

    // Puts four things under the guide's name in turn: nothing, a directory, a FIFO and a link.
    // Each must be cleared away before the next takes the name.
    void loadTextFailsWithTheNotice() {
        ProgramDir dir;
        QCOMPARE(TextViewer::loadText(dir.path() + "pixlo.txt"), notFound);
        // Something unreadable under the name (tests run as root: no permission tricks).
        QVERIFY(QDir(dir.path()).mkdir("pixlo.txt"));
        QCOMPARE(TextViewer::loadText(dir.path() + "pixlo.txt"), notFound);
        // Planted by someone else in a shared directory: a FIFO with no
        // writer (an open would wait for ever) and a link are not opened.
        QVERIFY(QDir(dir.path()).rmdir("pixlo.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path() + "pixlo.txt").constData(), 0600), 0);
        QCOMPARE(TextViewer::loadText(dir.path() + "pixlo.txt"), notFound);
        // The FIFO must go before writeGuide() runs: opening a FIFO for writing waits for a
        // reader, so the test would hang there.
        QVERIFY(QFile::remove(dir.path() + "pixlo.txt"));
        // The link's target is a readable guide, so the notice can come only from refusing the
        // link, not from a failed read.
        dir.writeGuide("elsewhere\r\n");
        QVERIFY(QFile::rename(dir.path() + "pixlo.txt", dir.path() + "other.txt"));
        QVERIFY(QFile::link(dir.path() + "other.txt", dir.path() + "pixlo.txt"));
        QCOMPARE(TextViewer::loadText(dir.path() + "pixlo.txt"), notFound);
    }

    // The guide as shipped says what a snap does where a picture already has
    // the counter's name: the picture is kept and the counter moves past it.
    void guideSaysCounterModeKeepsExistingPictures() {
        // simplified() turns each run of spaces and line ends into one space, so the phrases match
        // wherever the guide breaks its lines. The two phrases that must be present also show that
        // the guide was loaded, since the notice holds neither.
        const QString guide = TextViewer::loadText(QStringLiteral(PIXLO_GUIDE_FILE)).simplified();
        QVERIFY(!guide.contains(QStringLiteral("overwritten without asking")));
        QVERIFY(guide.contains(QStringLiteral("In Counter mode a picture already saved is never "
                                              "replaced")));
        QVERIFY(guide.contains(QStringLiteral("the counter goes on from there")));
    }

    void viewerShowsTheGuideReadOnly() {
        ProgramDir dir;
        dir.writeGuide("PIXLO\nline two\n");
        TextViewer viewer(dir.path());
        QCOMPARE(viewer.objectName(), QStringLiteral("readpx"));
        QCOMPARE(viewer.windowTitle(), QStringLiteral("PIXLO.TXT"));
        QVERIFY(!viewer.windowIcon().isNull());
        auto *display = viewer.findChild<QPlainTextEdit *>("display");
        QVERIFY(display);
        QCOMPARE(display->toPlainText(), QStringLiteral("PIXLO\nline two\n"));
        QCOMPARE(display->lineWrapMode(), QPlainTextEdit::NoWrap);
        // QFontInfo describes the font really in use, where QFont would only repeat what was asked
        // for.
        QVERIFY(QFontInfo(display->font()).fixedPitch());

        viewer.show();
        display->setFocus();
        // In an editor that took input, "type" would be left in the text: the word typed, less the
        // letter Backspace removes.
        QTest::keyClicks(display, "typed");
        QTest::keyClick(display, Qt::Key_Backspace);
        QTest::keyClick(display, Qt::Key_Delete);
        QCOMPARE(display->toPlainText(), QStringLiteral("PIXLO\nline two\n"));
    }

    void viewerWithoutGuideShowsNoticeAndCloses() {
        ProgramDir dir;
        TextViewer viewer(dir.path());
        auto *display = viewer.findChild<QPlainTextEdit *>("display");
        // replace() changes the string in place, so it works on a copy of the constant.
        QCOMPARE(display->toPlainText(), QString(notFound).replace("\r\n", "\n"));

        viewer.show();
        auto *close = viewer.findChild<QAction *>("MNU_CLOSE");
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("&CLOSE"));
        // The viewer is a local variable, so closing may only hide it; a window that deleted
        // itself on close would be destroyed twice.
        close->trigger();
        QVERIFY(!viewer.isVisible());
    }

    void viewerTextFillsTheWindowAtAnySize() {
        ProgramDir dir;
        // One line of 400 characters, meant to be wider than the last size tried, 300 pixels, so
        // that the unwrapped text needs the horizontal scroll bar.
        dir.writeGuide(QByteArray(400, 'x') + "\n");
        TextViewer viewer(dir.path());
        auto *display = viewer.findChild<QPlainTextEdit *>("display");
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        for (const QSize &size : {QSize(900, 700), QSize(1, 1), QSize(0, 0), QSize(300, 40)}) {
            viewer.resize(size);
            // Compared with the viewer's own size, not the size asked for, since a window may not
            // become as small as 1 x 1 or 0 x 0. The check is retried because a resize can reach
            // the display later.
            QTRY_COMPARE(display->width(), viewer.width());
            QTRY_COMPARE(display->geometry().bottom(), viewer.rect().bottom());
        }
        QVERIFY(display->horizontalScrollBar()->maximum() > 0);
        viewer.showMinimized();
        viewer.showNormal();
        QTRY_COMPARE(display->width(), viewer.width());
    }

    void statusWindowStaysInTheCorner() {
        StatusWindow stats;
        QCOMPARE(stats.objectName(), QStringLiteral("stats"));
        QCOMPARE(stats.windowTitle(), QStringLiteral("PIXLO"));
        const Qt::WindowFlags flags = stats.windowFlags();
        // Window types share bits, so the whole masked value is compared; testing the Tool bits
        // alone would also accept a splash screen.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(stats.minimumSize(), stats.maximumSize());

        // Shows and hides leave place and size as they were.
        for (int round = 0; round < 2; ++round) {
            // In the second round this runs after a hide, so a window that drifted by its frame or
            // forgot its size would fail here.
            QCOMPARE(stats.pos(), QPoint(0, 0));
            // A twip is 1/1440 inch, so at 96 DPI this is 1665 x 96 / 1440 = 111 by 60 pixels.
            QCOMPARE(stats.size(), QSize(twips(1665), twips(900)));
            stats.show();
            QVERIFY(QTest::qWaitForWindowExposed(&stats));
            QCOMPARE(stats.pos(), QPoint(0, 0));
            QCOMPARE(stats.size(), QSize(twips(1665), twips(900)));
            stats.hide();
        }
    }

    // A lamp given while the status window is hidden is the one it shows
    // when it appears, and one given while it shows is drawn at once.
    void statusWindowShowsTheLatestLamp() {
        StatusWindow stats;
        auto *stat = stats.findChild<QLabel *>("stat");
        QVERIFY(stat);
        const QPixmap yellow = artwork(Artwork::LampYellow), green = artwork(Artwork::LampGreen);
        stats.setLamp(yellow);
        stats.setLamp(green);
        stats.show();
        // QPixmap has no comparison of contents, so both sides are turned into images.
        QCOMPARE(stat->pixmap().toImage(), green.toImage());
        stats.setLamp(yellow);
        // No events are processed between the call and this check, so setLamp() itself must update
        // the label.
        QCOMPARE(stat->pixmap().toImage(), yellow.toImage());
        stats.hide();
        stats.setLamp(green);
        stats.show();
        QCOMPARE(stat->pixmap().toImage(), green.toImage());
    }

    void statusWindowLampClick() {
        StatusWindow stats;
        stats.show();
        auto *stat = stats.findChild<QLabel *>("stat");
        auto *tn = stats.findChild<QLabel *>("tn");
        QVERIFY(stat && tn);
        QCOMPARE(stat->size(), QSize(twips(480), twips(480)));
        QVERIFY(stat->geometry().right() < tn->geometry().left());

        stats.setCountdown("7");
        QCOMPARE(tn->text(), QStringLiteral("7"));
        QCOMPARE(stats.countdownText(), QStringLiteral("7"));

        QSignalSpy clicked(&stats, &StatusWindow::lampClicked);
        // The countdown is clicked first, while the count is still 0, to show that the signal
        // belongs to the lamp and not to the whole window.
        QTest::mouseClick(tn, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(stat, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void aboutBoxTexts() {
        AboutBox about;
        QCOMPARE(about.objectName(), QStringLiteral("About"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About PIXLO!"));
        QCOMPARE(about.findChild<QLabel *>("Label5")->text(), QStringLiteral("Pixlo"));
        QCOMPARE(about.findChild<QLabel *>("reldate")->text(),
                 QStringLiteral("Released: Mar 08 97"));
        QCOMPARE(about.findChild<QLabel *>("Label8")->text(), QStringLiteral("version 2.08"));
        QCOMPARE(about.findChild<QPushButton *>("Command1")->text(), QStringLiteral("OK"));
        QCOMPARE(about.versionCaption().right(4), QStringLiteral("2.08"));
        QVERIFY(!about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!about.isVisible());
    }

    void aboutBoxHidesOnOkAndEsc() {
        AboutBox about;
        about.show();
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QTest::mouseClick(about.findChild<QPushButton *>("Command1"), Qt::LeftButton);
        QVERIFY(!about.isVisible());

        // Modal, as the Help menu shows it: Esc ends exec().
        QTimer::singleShot(0, &about, [&about] { QTest::keyClick(&about, Qt::Key_Escape); });
        // exec() runs its own event loop and returns only when the box is closed, so the key press
        // has to be queued beforehand. The zero timer fires once that loop runs.
        about.exec();
        QVERIFY(!about.isVisible());
        QCOMPARE(about.versionCaption(), QStringLiteral("version 2.08"));
    }

    void artworkRenders_data() {
        QTest::addColumn<Artwork>("which");
        QTest::addColumn<QSize>("size");
        const QSize icon(twips(480), twips(480)); // 32 x 32 at 96 DPI
        QTest::newRow("LampRed") << Artwork::LampRed << icon;
        QTest::newRow("LampYellow") << Artwork::LampYellow << icon;
        QTest::newRow("LampGreen") << Artwork::LampGreen << icon;
        QTest::newRow("BulbOff") << Artwork::BulbOff << icon;
        QTest::newRow("BulbOn") << Artwork::BulbOn << icon;
        QTest::newRow("BulbSnapped") << Artwork::BulbSnapped << icon;
        QTest::newRow("Disk") << Artwork::Disk << icon;
        QTest::newRow("Warning") << Artwork::Warning << icon;
        QTest::newRow("WarningRetry") << Artwork::WarningRetry << icon;
        QTest::newRow("Armed") << Artwork::Armed << icon;
        QTest::newRow("Unarmed") << Artwork::Unarmed << icon;
        QTest::newRow("ProgramIcon") << Artwork::ProgramIcon << icon;
        // This size is in plain pixels, not twips, so it stays the same at any DPI, while an icon
        // grows from 32 pixels at 96 DPI to 40 at 120.
        QTest::newRow("NoPicture") << Artwork::NoPicture << QSize(329, 241);
    }
    void artworkRenders() {
        QFETCH(Artwork, which);
        QFETCH(QSize, size);
        const QPixmap picture = artwork(which);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), size);
        // Not blank: the picture draws something opaque.
        const QImage image = picture.toImage();
        // Both loops stop at the first fully opaque pixel; partly transparent ones do not count.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) == 255;
        QVERIFY(drawn);
    }

    // Drawn by the linked Qt SVG, not an image plug-in a system may lack
    // (run in a process of its own, which loads no plug-in but the screen's).
    void artworkDrawnWithoutImagePlugins() {
        // The first run has no such variable: it starts a child for this one test, judges it by
        // its exit and returns. The child finds the variable set and goes on to the real checks
        // below. Without the mark each child would start another.
        if (!qEnvironmentVariableIsSet("PIXLO_TEST_WITHOUT_PLUGINS")) {
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PIXLO_TEST_WITHOUT_PLUGINS"), QStringLiteral("1"));
            child.setProcessEnvironment(environment);
            child.setProcessChannelMode(QProcess::MergedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("artworkDrawnWithoutImagePlugins")});
            QVERIFY(child.waitForFinished(120000));
            QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                     child.readAll().constData());
            return;
        }
        // The application object already exists here, so the screen's plug-in is loaded; clearing
        // the paths keeps later plug-ins from being found.
        QCoreApplication::setLibraryPaths({});
        // Confirms the premise: with an SVG reader still available, the checks below could pass by
        // way of a plug-in.
        QVERIFY(!QImageReader::supportedImageFormats().contains("svg"));
        QCOMPARE(unreadableArtwork(), QStringList());
        QVERIFY(!artwork(Artwork::LampGreen).isNull());
        QVERIFY(!artwork(Artwork::NoPicture).isNull());
    }

    // A picture that cannot be read is said, not drawn as nothing.
    void unreadablePictureIsNull() {
        QTemporaryDir dir;
        QFile notSvg(dir.filePath(QStringLiteral("lamp.svg")));
        QVERIFY(notSvg.open(QIODevice::WriteOnly));
        notSvg.write("not a picture");
        // Closed first so that the bytes are on disk when the renderer reads the file; it must
        // fail on its contents, not on its being empty.
        notSvg.close();
        QVERIFY(renderArtwork(notSvg.fileName(), QSize(32, 32)).isNull());
        QVERIFY(renderArtwork(dir.filePath(QStringLiteral("missing.svg")), QSize()).isNull());
    }

    // Guards against two names leading to the same picture, which the size and opacity checks of
    // artworkRenders() would not notice.
    void lampPicturesDiffer() {
        const QImage red = artwork(Artwork::LampRed).toImage();
        QVERIFY(red != artwork(Artwork::LampYellow).toImage());
        QVERIFY(red != artwork(Artwork::LampGreen).toImage());
        QVERIFY(artwork(Artwork::Armed).toImage() != artwork(Artwork::Unarmed).toImage());
    }
};

// Creates the application object that widgets and pixmaps need, then runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
