#include "app/main_window.h"
#include "change_properties.h"
#include "core/output_options.h"
#include "options/adjustments_dialog.h"
#include "options/file_name_dialog.h"
#include "options/jpeg_quality_dialog.h"
#include "options/port_dialog.h"
#include "schedule/interval_dialog.h"
#include "window_fixture.h"
#include "windows/about_box.h"
#include "windows/text_viewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

namespace {

// Shows a window active, as the keyboard needs it.
void showActive(QWidget *window) {
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The controls the Tab key reaches in `window` that look the same with the
// focus as without: they show no focus frame. `visited` gets every control
// the Tab key reached.
QString controlsWithoutFocusFrame(QWidget *window, QList<QWidget *> &visited) {
    QStringList unmarked;
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    QTest::keyClick(window, Qt::Key_Tab);
    for (QWidget *focused = QApplication::focusWidget(); focused && !visited.contains(focused);
         focused = QApplication::focusWidget()) {
        visited << focused;
        const QImage withFocus = focused->grab().toImage();
        QTest::keyClick(focused, Qt::Key_Tab);
        if (QApplication::focusWidget() == focused) // the only control: send the focus away
            focused->clearFocus();
        if (focused->grab().toImage() == withFocus)
            unmarked << focused->objectName() + QLatin1Char(' ') +
                            focused->metaObject()->className();
    }
    return unmarked.join(QLatin1String(", "));
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    // Both kinds of slider take the focus and move as scroll bars do. The
    // adjustment sliders keep +50 at the top: Up, Page Up and Home raise it.
    void slidersAnswerTheKeys_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shown");
        // JPEG quality from 70: one step 1, the large step 5, ends 40 and 100.
        QTest::newRow("quality Right") << "jpgq" << int(Qt::Key_Right) << 71;
        QTest::newRow("quality Left") << "jpgq" << int(Qt::Key_Left) << 69;
        QTest::newRow("quality Page Up") << "jpgq" << int(Qt::Key_PageUp) << 65;
        QTest::newRow("quality Page Down") << "jpgq" << int(Qt::Key_PageDown) << 75;
        QTest::newRow("quality Home") << "jpgq" << int(Qt::Key_Home) << 40;
        QTest::newRow("quality End") << "jpgq" << int(Qt::Key_End) << 100;
        // Brightness from 10: one step and the large step are both 1.
        QTest::newRow("brightness Up") << "adj" << int(Qt::Key_Up) << 11;
        QTest::newRow("brightness Down") << "adj" << int(Qt::Key_Down) << 9;
        QTest::newRow("brightness Page Up") << "adj" << int(Qt::Key_PageUp) << 11;
        QTest::newRow("brightness Page Down") << "adj" << int(Qt::Key_PageDown) << 9;
        QTest::newRow("brightness Home") << "adj" << int(Qt::Key_Home) << 50;
        QTest::newRow("brightness End") << "adj" << int(Qt::Key_End) << -50;
    }
    void slidersAnswerTheKeys() {
        QFETCH(QString, dialog);
        QFETCH(int, key);
        QFETCH(int, shown);
        FakeDevice device;
        pixlo::OutputOptions options;
        options.setJpegQuality(70);
        changeProperties(device, [](DeviceProperties &p) { p.brightness = 10; });
        std::unique_ptr<QDialog> window;
        if (dialog == QLatin1String("jpgq"))
            window = std::make_unique<JpegQualityDialog>(options);
        else
            window = std::make_unique<AdjustmentsDialog>(device, options);
        showActive(window.get());
        auto *slider = window->findChild<QScrollBar *>(dialog == "jpgq" ? "jq" : "V_brite");
        auto *value = window->findChild<QWidget *>(dialog == "jpgq" ? "jpg_set" : "sb");
        QVERIFY(slider && value);

        // A click gives the focus as it does to any control.
        QTest::mouseClick(slider, Qt::LeftButton, {}, slider->rect().center());
        QVERIFY(slider->hasFocus());
        slider->setValue(dialog == "jpgq" ? 70 : -10);
        QTest::keyClick(slider, Qt::Key(key));
        QCOMPARE(value->property("text").toString(), QString::number(shown));
    }

    // A keyboard user tabs to a button and presses Enter (or the keypad's
    // Enter): the focused button is clicked, once, whichever window it is in,
    // and once too when the key is held (a busy program sees its repeats as
    // plain presses before the one release) while the focus leaves and comes back.
    void enterClicksTheFocusedButton_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("presses");
        const int enter = Qt::Key_Return;
        QTest::newRow("START") << "main"
                               << "STARTEVENT" << enter << 1;
        QTest::newRow("START held") << "main"
                                    << "STARTEVENT" << enter << 3;
        QTest::newRow("STOP, keypad") << "main"
                                      << "STOPEVENT" << int(Qt::Key_Enter) << 1;
        QTest::newRow("auto event CLEAR") << "main"
                                          << "AE_CSTART" << enter << 1;
        QTest::newRow("port OK") << "PortSet"
                                 << "OK" << enter << 1;
        QTest::newRow("port Cancel") << "PortSet"
                                     << "Cancel" << enter << 1;
        QTest::newRow("quality OK") << "jpgq"
                                    << "ok" << enter << 1;
        QTest::newRow("adjustments CANCEL") << "adj"
                                            << "CANCEL" << enter << 1;
        QTest::newRow("About OK") << "About"
                                  << "Command1" << enter << 1;
    }
    void enterClicksTheFocusedButton() {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, presses);
        WindowFixture f;
        f.w().AE->trigger();
        std::unique_ptr<QWidget> dialog;
        QWidget *shown = &f.w();
        if (window == QLatin1String("PortSet"))
            dialog = std::make_unique<PortDialog>(
                f.device, &f.w(), [](const QString &) { return std::optional<QString>(); });
        else if (window == QLatin1String("jpgq"))
            dialog = std::make_unique<JpegQualityDialog>(f.app().outputOptions(), &f.w());
        else if (window == QLatin1String("adj"))
            dialog = std::make_unique<AdjustmentsDialog>(f.device, f.app().outputOptions(), &f.w());
        if (dialog)
            shown = dialog.get();
        else if (window == QLatin1String("About"))
            shown = &f.app().aboutBox();
        showActive(shown);
        auto *target = shown->findChild<QPushButton *>(button);
        QVERIFY(target);
        target->setFocus();
        QSignalSpy clicked(target, &QPushButton::clicked);
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        for (int i = 0; i < presses; ++i) {
            if (i > 0) { // a snap's lock sends the focus away and back meanwhile
                target->clearFocus();
                target->setFocus();
            }
            QTest::keyPress(target, Qt::Key(key), modifiers);
        }
        QTest::keyRelease(target, Qt::Key(key), modifiers);
        QCOMPARE(clicked.count(), 1);
    }

    // Enter makes no button the default: typed in the port list it clicks
    // nothing and the dialog stays open.
    void enterElsewhereClicksNoButton() {
        FakeDevice device;
        PortDialog dialog(device, nullptr,
                          [](const QString &) { return std::optional<QString>(); });
        showActive(&dialog);
        QSignalSpy ok(dialog.findChild<QPushButton *>("OK"), &QPushButton::clicked);
        auto *ports = dialog.findChild<QComboBox *>("PortSelect");
        ports->setFocus();
        QTest::keyClick(ports, Qt::Key_Return);
        QCOMPARE(ok.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    // Every control the Tab key reaches shows that it has the focus; the
    // sliders are among them.
    void everyControlShowsItsFocus() {
        WindowFixture f;
        f.w().AE->trigger(); // the Auto Event frame's controls in the chain too
        f.showActive();
        QList<QWidget *> visited;
        QCOMPARE(controlsWithoutFocusFrame(&f.w(), visited), QString());
        QVERIFY(visited.contains(f.w().SNAPNOW) && visited.contains(f.w().ae_autostart));

        const auto check = [](QWidget *window, const char *mustReach) {
            showActive(window);
            QList<QWidget *> visited;
            QCOMPARE(controlsWithoutFocusFrame(window, visited), QString());
            QVERIFY(visited.contains(window->findChild<QWidget *>(mustReach)));
            window->hide();
        };
        AdjustmentsDialog adjustments(f.device, f.app().outputOptions(), &f.w());
        check(&adjustments, "V_blue");
        JpegQualityDialog quality(f.app().outputOptions(), &f.w());
        check(&quality, "jq");
        check(&f.app().intervalDialog(), "seti");
        check(&f.app().fileNameDialog(), "FINPUT");
        check(&f.app().aboutBox(), "Command1");
        TextViewer viewer(f.app().programDirectory(), &f.w());
        check(&viewer, "display");
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
