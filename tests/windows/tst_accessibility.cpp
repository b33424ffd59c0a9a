// What a screen reader is told: every control and every picture that shows a
// state has a name of its own, and the names follow the state.
#include "app/pixlo_app.h"
#include "options/adjustments_dialog.h"
#include "options/date_time_names_dialog.h"
#include "options/file_name_dialog.h"
#include "options/jpeg_quality_dialog.h"
#include "options/port_dialog.h"
#include "options/skip_frames_dialog.h"
#include "options/storage_dialog.h"
#include "schedule/interval_dialog.h"
#include "window_fixture.h"
#include "windows/about_box.h"
#include "windows/clickable_image.h"
#include "windows/status_window.h"
#include "windows/text_viewer.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using namespace pixlo;
using namespace pixlo::test;

namespace {

QString accessibleName(QWidget *widget) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

// What a screen reader calls a control: its name; a list box's name is the
// entry it shows, and the list box is called by the caption that labels it,
// or else by its description.
QString calledBy(QWidget *widget) {
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    if (!face)
        return QString();
    if (face->role() != QAccessible::ComboBox)
        return face->text(QAccessible::Name).trimmed();
    const auto labels = face->relations(QAccessible::Label);
    if (!labels.isEmpty())
        return labels.first().first->text(QAccessible::Name).trimmed();
    return face->text(QAccessible::Description).trimmed();
}

// A widget a user reaches or reads for itself: a control that takes the
// focus, or a picture (a label with a pixmap). Containers and the parts of
// composite widgets (viewports, a combo box's list) are named by their owner.
bool mustBeNamed(QWidget *widget) {
    // Qt's own hidden helpers (a menu bar's overflow button) are named "qt_...".
    if (widget->isWindow() || widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    for (QWidget *up = widget->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        if (up->inherits("QAbstractScrollArea") || up->inherits("QComboBox") ||
            up->inherits("QAbstractSpinBox"))
            return false;
    }
    if (const auto *label = qobject_cast<QLabel *>(widget))
        return !label->pixmap(Qt::ReturnByValue).isNull() || label->focusPolicy() != Qt::NoFocus;
    // The Auto Event frame's controls take no focus while the frame is cut
    // off; they are controls all the same.
    return widget->focusPolicy() != Qt::NoFocus || qobject_cast<QLineEdit *>(widget) ||
           qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSlider *>(widget);
}

// Every widget of the window that must be named and is not, and every name
// two such widgets share, as lines a failure can show.
QStringList namingFaults(QWidget *window) {
    QStringList faults;
    QMap<QString, QString> firstWithName;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        if (widget->window() != window || !mustBeNamed(widget))
            continue;
        const QString who =
            QStringLiteral("%1 (%2)").arg(widget->objectName(), widget->metaObject()->className());
        const QString name = calledBy(widget);
        if (name.isEmpty()) {
            faults << who + QStringLiteral(" has no name");
            continue;
        }
        if (firstWithName.contains(name))
            faults
                << QStringLiteral("%1 and %2 are both \"%3\"").arg(firstWithName[name], who, name);
        else
            firstWithName.insert(name, who);
    }
    return faults;
}

template <typename T> T *child(QWidget *window, const char *name) {
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Each window and dialog of the program, as built.
    void everyControlNamedOnce_data() {
        QTest::addColumn<QString>("which");
        for (const char *which : {"main window", "status window", "file name", "interval",
                                  "adjustments", "JPEG quality", "port", "storage",
                                  "date and time names", "skip frames", "guide", "about"})
            QTest::newRow(which) << QString::fromLatin1(which);
    }
    void everyControlNamedOnce() {
        QFETCH(QString, which);
        WindowFixture f;
        f.w().setAutoEventWidth(true);
        PixloApp &app = f.app();
        CaptureDevice &device = app.device();
        const std::map<QString, std::function<QWidget *()>> windows{
            {"main window", [&]() -> QWidget * { return &f.w(); }},
            {"status window", [&]() -> QWidget * { return &app.statusWindow(); }},
            {"file name", [&]() -> QWidget * { return &app.fileNameDialog(); }},
            {"interval", [&]() -> QWidget * { return &app.intervalDialog(); }},
            {"adjustments",
             [&]() -> QWidget * {
                 return new AdjustmentsDialog(device, app.outputOptions(), &f.w());
             }},
            {"JPEG quality",
             [&]() -> QWidget * { return new JpegQualityDialog(app.outputOptions(), &f.w()); }},
            {"port", [&]() -> QWidget * { return new PortDialog(device, &f.w()); }},
            {"storage",
             [&]() -> QWidget * {
                 StorageDialog::Context context;
                 context.directory = app.programDirectory();
                 context.prefix = QStringLiteral("PX_");
                 return new StorageDialog(context, &f.w());
             }},
            {"date and time names",
             [&]() -> QWidget * {
                 return new DateTimeNamesDialog(
                     app.naming(), [] { return QStringLiteral("PCX"); }, f.clock, &f.w());
             }},
            {"skip frames", [&]() -> QWidget * { return new SkipFramesDialog(0, &f.w()); }},
            {"guide",
             [&]() -> QWidget * { return new TextViewer(app.programDirectory(), &f.w()); }},
            {"about", [&]() -> QWidget * { return &app.aboutBox(); }},
        };
        QWidget *window = windows.at(which)();
        const QStringList faults = namingFaults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The names the pictures of the main window carry: each says the state it shows.
    void picturesSayTheirState_data() {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("name");
        QTest::newRow("red lamp") << "IR"
                                  << "Run: stopped";
        QTest::newRow("yellow lamp") << "IY"
                                     << "Run: counting down";
        QTest::newRow("green lamp") << "IG"
                                    << "Run: taking a snap";
        QTest::newRow("unlit bulb") << "SNOFF"
                                    << "Snap: getting ready";
        QTest::newRow("lit bulb") << "SNON"
                                  << "Snap: ready";
        QTest::newRow("snapped bulb") << "isnapped"
                                      << "Snap: picture taken";
        QTest::newRow("disk") << "isave"
                              << "Snap: saving";
        QTest::newRow("replace pending") << "snd"
                                         << "Picture saved: replace pending";
        QTest::newRow("replace retried") << "snd2"
                                         << "Picture saved: replace failed, retrying";
        QTest::newRow("picture area") << "PXP"
                                      << "Picture";
        QTest::newRow("start time box") << "AE_start"
                                        << "Start time:";
        QTest::newRow("stop time box") << "AE_stop"
                                       << "Stop time:";
        QTest::newRow("start time unarmed") << "ae_istart"
                                            << "Start time: not armed";
        QTest::newRow("stop time unarmed") << "ae_istop"
                                           << "Stop time: not armed";
    }
    void picturesSayTheirState() {
        QFETCH(QString, picture);
        QFETCH(QString, name);
        WindowFixture f;
        QCOMPARE(accessibleName(child<QWidget>(&f.w(), qPrintable(picture))), name);
    }

    // The names follow the state: the run lamp in the status window, the
    // picture area once a picture is in, the Auto Event indicators when armed.
    void namesFollowTheState() {
        WindowFixture f;
        RunState &run = f.app().runState();
        QWidget *statusLamp = child<QWidget>(&f.app().statusWindow(), "stat");
        QCOMPARE(accessibleName(statusLamp), QStringLiteral("Run: stopped"));
        run.setLamp(RunLamp::Yellow);
        QCOMPARE(accessibleName(statusLamp), QStringLiteral("Run: counting down"));
        run.setLamp(RunLamp::Green);
        QCOMPARE(accessibleName(statusLamp), QStringLiteral("Run: taking a snap"));
        run.setLamp(RunLamp::Red);
        QCOMPARE(accessibleName(statusLamp), QStringLiteral("Run: stopped"));

        run.setLastSnap(QStringLiteral("12:00:00"));
        QCOMPARE(accessibleName(f.w().PXP), QStringLiteral("Last picture"));

        f.w().setAutoEventWidth(true);
        f.w().AE_start->setText(QStringLiteral("23:59"));
        f.w().AE_stop->setText(QStringLiteral("23:58"));
        QCOMPARE(accessibleName(f.w().ae_istart), QStringLiteral("Start time: armed"));
        QCOMPARE(accessibleName(f.w().ae_istop), QStringLiteral("Stop time: armed"));
        f.w().AE_CSTART->click();
        QCOMPARE(accessibleName(f.w().ae_istart), QStringLiteral("Start time: not armed"));
    }

    // The run lamp is reached by the keyboard: it takes the focus, and Space
    // or Enter on it swaps in the status window, as a click does; Space on
    // the status window's lamp swaps the main window back. The lamp keeps the
    // focus when it changes colour. The Options menu item does the same.
    void statusWindowByKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void statusWindowByKeyboard() {
        QFETCH(int, key);
        WindowFixture f;
        f.showActive();
        StatusWindow &status = f.app().statusWindow();
        QVERIFY(f.w().IR->focusPolicy() & Qt::TabFocus);
        f.w().IR->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.w().IR->hasFocus());
        f.app().runState().setLamp(RunLamp::Yellow);
        QVERIFY(f.w().IY->hasFocus());
        f.app().runState().setLamp(RunLamp::Red);
        QVERIFY(f.w().IR->hasFocus());

        QTest::keyClick(f.w().IR, Qt::Key(key));
        QTRY_VERIFY(status.isVisible());
        QVERIFY(!f.w().isVisible());
        QWidget *statusLamp = child<QWidget>(&status, "stat");
        QTest::keyClick(statusLamp, Qt::Key_Space);
        QTRY_VERIFY(f.w().isVisible());
        QVERIFY(!status.isVisible());

        QAction *item = f.w().findChild<QAction *>(QStringLiteral("MNU_STATUS"));
        QVERIFY(item);
        QVERIFY(f.w().Options->actions().contains(item));
        QVERIFY(!item->shortcut().isEmpty());
        item->trigger();
        QTRY_VERIFY(status.isVisible());
        QVERIFY(!f.w().isVisible());
    }

    // The window's shortcuts are all different: the new one clashes with none.
    void shortcutsDistinct() {
        WindowFixture f;
        QSet<QKeySequence> seen;
        for (QAction *action : f.w().findChildren<QAction *>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!seen.contains(action->shortcut()), qPrintable(action->objectName()));
            seen.insert(action->shortcut());
        }
        QCOMPARE(seen.size(), 2);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
