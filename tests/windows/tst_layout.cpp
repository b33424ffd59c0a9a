#include "app/main_window.h"
#include "core/output_options.h"
#include "options/adjustments_dialog.h"
#include "options/file_name_dialog.h"
#include "options/jpeg_quality_dialog.h"
#include "options/port_dialog.h"
#include "schedule/interval_dialog.h"
#include "window_fixture.h"
#include "windows/about_box.h"
#include "windows/fitting_label.h"
#include "windows/status_window.h"
#include "windows/text_viewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QtMath>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// What a control shows, in its own coordinates: its text where the text is
// placed by alignment, or the whole control. `needed` is the size the text
// needs; empty when the control has no text.
struct Content {
    QRect shown;
    QSize needed;
    QRect room; // where the text must fit
};

QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

std::optional<Content> contentOf(QWidget *widget) {
    auto *fitting = qobject_cast<FittingLabel *>(widget);
    const QFontMetrics metrics(fitting ? fitting->shownFont() : widget->font());
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.lineWidth = 1;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        return Content{title, metrics.size(0, plain(group->title())), group->rect()};
    }
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            return Content{label->rect(), QSize(), QRect()};
        if (label->text().isEmpty())
            return std::nullopt;
        const QRect room = label->contentsRect();
        const QSize needed =
            label->wordWrap()
                ? metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), label->text())
                      .size()
                : metrics.size(0, label->text());
        return Content{QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                           needed.boundedTo(room.size()), room),
                       needed, room};
    }
    if (auto *button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return Content{button->rect(), metrics.size(Qt::TextShowMnemonic, button->text()), room};
    }
    if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
        const QSize needed = widget->sizeHint();
        return Content{QRect(QPoint(), needed.boundedTo(widget->size())), needed, widget->rect()};
    }
    if (auto *box = qobject_cast<QLineEdit *>(widget)) {
        // The room a text of the box's longest length takes, beside the frame.
        const int frame = box->minimumSizeHint().width() - metrics.maxWidth();
        const QString longest = box->text().isEmpty() ? QStringLiteral("00:00") : box->text();
        return Content{
            box->rect(),
            QSize(metrics.horizontalAdvance(longest) + frame, box->minimumSizeHint().height()),
            box->rect()};
    }
    if (qobject_cast<QComboBox *>(widget))
        return Content{widget->rect(), widget->sizeHint(), widget->rect()};
    return std::nullopt;
}

QString nameOf(const QWidget *widget) {
    return (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                           : widget->objectName());
}

// The faults of one window's layout, one line each: a text cut off by its
// control or by a control around it, two controls' contents on each other,
// a menu that does not show all its titles.
QStringList layoutFaults(QWidget *window) {
    QStringList faults;
    QVector<QPair<QWidget *, QRect>> placed; // contents, in window coordinates
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->window() != window)
            continue;
        if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
            for (QAction *menu : bar->actions()) {
                const QRect title = bar->actionGeometry(menu);
                if (title.isEmpty() || !bar->rect().contains(title))
                    faults << QStringLiteral("menu %1 does not show").arg(plain(menu->text()));
            }
            continue;
        }
        const std::optional<Content> content = contentOf(widget);
        if (!content)
            continue;
        if (content->needed.width() > content->room.width() ||
            content->needed.height() > content->room.height())
            faults << QStringLiteral("%1 needs %2 x %3, has %4 x %5")
                          .arg(nameOf(widget))
                          .arg(content->needed.width())
                          .arg(content->needed.height())
                          .arg(content->room.width())
                          .arg(content->room.height());
        const QRect inWindow(widget->mapTo(window, content->shown.topLeft()),
                             content->shown.size());
        for (QWidget *around = widget->parentWidget(); around != window;
             around = around->parentWidget()) {
            const QRect aroundInWindow(around->mapTo(window, QPoint()), around->size());
            if (!aroundInWindow.contains(inWindow))
                faults << QStringLiteral("%1 is cut off by %2").arg(nameOf(widget), nameOf(around));
        }
        for (const auto &other : qAsConst(placed)) {
            if (other.second.intersects(inWindow))
                faults << QStringLiteral("%1 overlaps %2").arg(nameOf(widget), nameOf(other.first));
        }
        placed.append({widget, inWindow});
    }
    return faults;
}

void checkLayout(QWidget *window) {
    // A window opens at most 2/3 of the screen high; the test platform's
    // screen is 800 x 600 pixels at any DPI, where a real screen with a large
    // font has room for the size the window asks for.
    window->resize(window->size().expandedTo(window->sizeHint()));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList faults = layoutFaults(window);
    QVERIFY2(faults.isEmpty(),
             qPrintable(nameOf(window) + QLatin1String(": ") + faults.join(QLatin1String("; "))));
    window->hide();
}

// The guide's lines, the longest but a command or two, show whole at the
// viewer's opening size, unless it is as wide as the screen lets it be.
void checkGuideLinesShown(TextViewer *viewer) {
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto *display = viewer->findChild<QPlainTextEdit *>("display");
    QVERIFY(display);
    QVERIFY(display->document()->blockCount() > 100); // the guide, not the notice
    const QFontMetrics metrics(display->font());
    const int room =
        display->viewport()->width() - 2 * qCeil(display->document()->documentMargin());
    const bool screenWide =
        viewer->frameGeometry().width() >= viewer->screen()->availableGeometry().width() - 2;
    QStringList cut;
    for (QTextBlock line = display->document()->begin(); line.isValid(); line = line.next()) {
        if (line.text().size() <= 80 && metrics.horizontalAdvance(line.text()) > room)
            cut << line.text();
    }
    QVERIFY2(screenWide || cut.isEmpty(),
             qPrintable(QStringLiteral("%1 lines cut at %2 px, the first: %3")
                            .arg(cut.size())
                            .arg(room)
                            .arg(cut.value(0))));
    viewer->hide();
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    // Every window at the font's DPI and scale this process has, filled with
    // its widest usual texts.
    void nothingClippedOrOverlapping() {
        WindowFixture f;
        MainWindow &w = f.w();
        w.AE->trigger();
        w.SAVETYPE->setText(QStringLiteral("JPG"));
        w.SSIZE->setText(QStringLiteral("1500 x 1125"));
        w.FILEN->setText(QStringLiteral("PX_99999"));
        w.interval->setText(QStringLiteral("99999999"));
        w.LASTSNAP->setText(QStringLiteral("23:59:59"));
        w.tonext->setText(QStringLiteral("99999999"));
        w.AE_start->setText(QStringLiteral("23:59"));
        w.AE_time->setText(QStringLiteral("23:59:59"));
        w.AE_time->show();
        checkLayout(&w);

        f.app().statusWindow().setCountdown(QStringLiteral("99999999"));
        checkLayout(&f.app().statusWindow());
        checkLayout(&f.app().intervalDialog());

        checkLayout(&f.app().fileNameDialog());
        checkLayout(&f.app().aboutBox());
        AdjustmentsDialog adjustments(f.device, f.app().outputOptions(), &w);
        checkLayout(&adjustments);
        JpegQualityDialog quality(f.app().outputOptions(), &w);
        checkLayout(&quality);
        PortDialog port(f.device, &w);
        checkLayout(&port);
        QVERIFY(QFile::copy(QStringLiteral(PIXLO_GUIDE_FILE),
                            f.app().programDirectory() + QStringLiteral("pixlo.txt")));
        TextViewer viewer(f.app().programDirectory(), &w);
        checkLayout(&viewer);
        checkGuideLinesShown(&viewer);
    }

    // Narrow, no edge of the Auto Event frame shows at the right; wide, the
    // whole frame shows, its bottom edge included.
    void autoEventFrameWholeOrGone() {
        WindowFixture f;
        MainWindow &w = f.w();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.Frame1->isVisible());
        w.AE->trigger();
        QVERIFY(w.Frame1->isVisible());
        QVERIFY(w.centralWidget()->rect().contains(w.Frame1->geometry()));
    }

    // Widened for the Auto Event frame near the screen's right edge, the
    // window stays on its screen, laid out smaller where the screen is too
    // narrow for it, and whole; narrow again, it is as before.
    void widenedWindowStaysOnItsScreen() {
        WindowFixture f;
        MainWindow &w = f.w();
        const QRect available = w.screen()->availableGeometry();
        // The smallest layout is at 96 logical DPI, where the style's frames
        // and check boxes, which grow with a high-DPI scale and not with the
        // font, still fit the text; a screen of fewer logical pixels than the
        // window and its frame at that size has no room for it.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int frame = w.frameGeometry().width() - w.width();
        w.hide();
        if (twipsToPixels(9550, 96) + frame > available.width())
            QSKIP("The screen is narrower than the window at 96 DPI.");
        w.move(available.topLeft() + QPoint(1, 0));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize narrow = w.size();
        w.AE->trigger();
        QVERIFY(w.Frame1->isVisible());
        QTRY_VERIFY2(available.contains(w.frameGeometry()),
                     qPrintable(QStringLiteral("%1 px wide from x = %2 on a screen of %3 px")
                                    .arg(w.frameGeometry().width())
                                    .arg(w.frameGeometry().x())
                                    .arg(available.width())));
        const QStringList faults = layoutFaults(&w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));

        w.AE->trigger();
        QCOMPARE(w.size(), narrow);
        QVERIFY(available.contains(w.frameGeometry()));
    }

    // The window is 7480 x 3810 twips at the DPI Qt gives the fonts, and in
    // the screen's own pixels it grows with the font's DPI or the scale
    // (Qt 6 scales the logical pixels by the device pixel ratio).
    void windowSizeInTwips() {
        WindowFixture f;
        MainWindow &w = f.w();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.centralWidget()->size(), QSize(twips(7480), twips(3810)));
        int asked = 96;
        if (qEnvironmentVariableIsSet("QT_FONT_DPI"))
            asked = qEnvironmentVariableIntValue("QT_FONT_DPI");
        else if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            asked = qRound(96 * qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        const qreal ratio = w.devicePixelRatioF();
        QCOMPARE(qRound(screenDotsPerInch() * ratio), asked);
        QVERIFY2(qAbs(w.centralWidget()->width() * ratio - twipsToPixels(7480, asked)) <= ratio,
                 qPrintable(QStringLiteral("%1 logical px at a ratio of %2")
                                .arg(w.centralWidget()->width())
                                .arg(ratio)));
    }

    // The same at each DPI and at a scale factor, each in a process of its
    // own: Qt reads both once, at start-up.
    void atEachDpiAndScale_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("96 DPI") << QByteArray("QT_FONT_DPI") << QByteArray("96");
        QTest::newRow("120 DPI") << QByteArray("QT_FONT_DPI") << QByteArray("120");
        QTest::newRow("144 DPI") << QByteArray("QT_FONT_DPI") << QByteArray("144");
        QTest::newRow("192 DPI") << QByteArray("QT_FONT_DPI") << QByteArray("192");
        QTest::newRow("scale 2") << QByteArray("QT_SCALE_FACTOR") << QByteArray("2");
    }
    void atEachDpiAndScale() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("QT_FONT_DPI"));
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("windowSizeInTwips"),
                     QStringLiteral("nothingClippedOrOverlapping"),
                     QStringLiteral("widenedWindowStaysOnItsScreen")});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
