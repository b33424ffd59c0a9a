/*
 * Tests for three option dialogs, for JPEG quality, picture adjustments and the printer port,
 * driven through their real controls. A test builds its own options or fake device, opens a dialog
 * on them, moves controls found by object name, leaves by a button or key, and then reads the
 * stored values back. The main rule checked is that controls may change freely but nothing is
 * stored before OK, and that leaving in another way keeps the old values. The adjustments tests
 * use a device already fed from the output options, so colour depth and palette are set on the
 * options and read from the device.
 */
#include "core/device_option_feed.h"
#include "core/output_options.h"
#include "core/source_options_model.h"
#include "device/frame_source.h"
#include "fake_device.h"
#include "options/adjustment_slider.h"
#include "options/adjustments_dialog.h"
#include "options/jpeg_quality_dialog.h"
#include "options/port_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using pixlo::AdjustmentsDialog;
using pixlo::AdjustmentSlider;
using pixlo::DeviceProperties;
using pixlo::feedDeviceFromOptions;
using pixlo::JpegQualityDialog;
using pixlo::OutputOptions;
using pixlo::PortDialog;
using pixlo::SourceOptionsModel;
using pixlo::test::changeProperties;
using pixlo::test::FakeDevice;

namespace {

// Finds a child by object name and type together, so renaming a control or changing its class in a
// dialog breaks the lookup. qFatal ends the whole test program, which is why callers use the
// result without a null check.
template <typename T> T *control(QObject *dialog, const char *name) {
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Sends a real press and release to the button instead of calling its slot, so a disabled button
// would not react.
void click(QObject *dialog, const char *button) {
    QTest::mouseClick(control<QPushButton>(dialog, button), Qt::LeftButton);
}

// The order is shared by position with ValueLabelNames, adjustments(), setAdjustments() and
// Distinct: entry 5 is V_hue here, SHUE there and p.hue in the device. A change to one needs the
// same change in the others.
const char *const SliderNames[] = {"V_brite", "V_cont", "V_pict",  "V_sharp", "V_colour",
                                   "V_hue",   "V_red",  "V_green", "V_blue"};
const char *const ValueLabelNames[] = {"sb",   "SC",   "SP",     "SS",   "SCOLOUR",
                                       "SHUE", "SRED", "SGREEN", "SBLUE"};

// The nine adjustments of a device, in the dialog's order.
QVector<int> adjustments(const DeviceProperties &p) {
    return {p.brightness, p.contrast, p.pictureLevel, p.sharpness, p.color,
            p.hue,        p.red,      p.green,        p.blue};
}

// The inverse of adjustments(), with the same order. The vector must hold at least nine values,
// since indexes 0 to 8 are read unconditionally.
void setAdjustments(DeviceProperties &p, const QVector<int> &v) {
    p.brightness = v[0];
    p.contrast = v[1];
    p.pictureLevel = v[2];
    p.sharpness = v[3];
    p.color = v[4];
    p.hue = v[5];
    p.red = v[6];
    p.green = v[7];
    p.blue = v[8];
}

// The adjustments dialog's device and output options, the device fed from
// the options as the program feeds it.
struct AdjustmentsTarget {
    // The members are built before the constructor body connects them. Tests change output after
    // that point and still expect device.properties() to show the new depth and palette.
    FakeDevice device;
    OutputOptions output;
    SourceOptionsModel source;
    AdjustmentsTarget() { feedDeviceFromOptions(device, output, source); }
};

// Returns the values in SliderNames order, so one comparison with Distinct or nine zeros covers
// all the sliders.
QVector<int> sliderValues(QObject *dialog) {
    QVector<int> values;
    for (const char *name : SliderNames)
        values << control<AdjustmentSlider>(dialog, name)->adjustment();
    return values;
}

QStringList labelTexts(QObject *dialog) {
    QStringList texts;
    for (const char *name : ValueLabelNames)
        texts << control<QLabel>(dialog, name)->text();
    return texts;
}

QStringList asTexts(const QVector<int> &values) {
    QStringList texts;
    for (int value : values)
        texts << QString::number(value);
    return texts;
}

// No value occurs twice, so two controls wired to each other's property make a comparison fail.
// Both signs and the two ends of the range, 50 and -50, are included.
const QVector<int> Distinct = {1, -2, 3, -4, 5, -6, 50, -50, 0};

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name without that ending, which then runs once per row and reads its columns
// with QFETCH.
class OptionDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // --- JPEG quality ---------------------------------------------------

    void jpegQualityOk_data() {
        // Both ends of the slider, 40 and 100, and a value between them. All differ from the 60
        // the test starts with, so a missed write would show.
        QTest::addColumn<int>("slider");
        QTest::newRow("lowest") << 40;
        QTest::newRow("highest") << 100;
        QTest::newRow("between") << 73;
    }
    void jpegQualityOk() {
        QFETCH(int, slider);
        OutputOptions options;
        options.setJpegQuality(60);
        JpegQualityDialog dialog(options);
        QCOMPARE(control<QScrollBar>(&dialog, "jq")->value(), 60);
        QCOMPARE(control<QLineEdit>(&dialog, "jpg_set")->text(), QString("60"));

        control<QScrollBar>(&dialog, "jq")->setValue(slider);
        QCOMPARE(control<QLineEdit>(&dialog, "jpg_set")->text(), QString::number(slider));
        QCOMPARE(options.jpegQuality(), 60); // nothing before OK
        // Shown without exec(), so the test keeps control and can send the click itself. The
        // dialog has to be visible first, or the later check that it has closed would prove
        // nothing.
        dialog.show();
        click(&dialog, "ok");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(options.jpegQuality(), slider);
    }

    // No quality is set here, so the slider starts at the default of OutputOptions. A single step
    // takes it from 60 to 61, and a page step of 5 then takes it to 66, which the value box must
    // follow.
    void jpegQualitySliderSteps() {
        OutputOptions options;
        JpegQualityDialog dialog(options);
        auto *slider = control<QScrollBar>(&dialog, "jq");
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(slider->value(), 61);
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(control<QLineEdit>(&dialog, "jpg_set")->text(), QString("66"));
    }

    void jpegQualityEnterInValueBoxIsOk() {
        OutputOptions options;
        JpegQualityDialog dialog(options);
        control<QScrollBar>(&dialog, "jq")->setValue(85);
        dialog.show();
        // The key goes to the value box, not to the dialog, because that is where the focus is
        // when a user types there.
        QTest::keyClick(control<QLineEdit>(&dialog, "jpg_set"), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(options.jpegQuality(), 85);
    }

    void jpegQualityCancelChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    // The slider is moved to 90 first, so the final 60, the default, shows that the change was
    // dropped and not merely that nothing happened.
    void jpegQualityCancelChangesNothing() {
        QFETCH(bool, escape);
        OutputOptions options;
        JpegQualityDialog dialog(options);
        control<QScrollBar>(&dialog, "jq")->setValue(90);
        dialog.show();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            click(&dialog, "cancel");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(options.jpegQuality(), 60);
    }

    // Only an edited settings file brings such a value: the dialog opens on
    // it, refuses it on OK, and takes a value once the slider moves.
    void jpegQualityOutOfRangeDeviceValue_data() {
        // The slider stops at its nearer end: a stored 20 puts it at 40, a stored 150 at 100. The
        // moved value is one step inside that end, because setting a slider to the value it
        // already has emits no valueChanged signal.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("sliderEnd");
        QTest::addColumn<int>("moved");
        QTest::newRow("below") << 20 << 40 << 41;
        QTest::newRow("above") << 150 << 100 << 99;
    }
    void jpegQualityOutOfRangeDeviceValue() {
        QFETCH(int, stored);
        QFETCH(int, sliderEnd);
        QFETCH(int, moved);
        OutputOptions options;
        options.setJpegQuality(stored);
        JpegQualityDialog dialog(options);
        auto *valueBox = control<QLineEdit>(&dialog, "jpg_set");
        // The box and the slider disagree on opening: with 20 stored the box says 20 while the
        // slider stands at 40. The box must therefore be filled from the stored value and not from
        // the slider.
        QCOMPARE(valueBox->text(), QString::number(stored));
        QCOMPARE(control<QScrollBar>(&dialog, "jq")->value(), sliderEnd);

        dialog.show();
        click(&dialog, "ok");
        // A refused OK leaves the dialog open with the text and the stored value untouched.
        QVERIFY(dialog.isVisible());
        QCOMPARE(valueBox->text(), QString::number(stored));
        QCOMPARE(options.jpegQuality(), stored);

        control<QScrollBar>(&dialog, "jq")->setValue(moved);
        click(&dialog, "ok");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(options.jpegQuality(), moved);
    }

    // --- Adjustments ----------------------------------------------------

    void adjustmentsShowTheDevice() {
        AdjustmentsTarget t;
        changeProperties(t.device, [](DeviceProperties &p) { setAdjustments(p, Distinct); });
        // The depth and the palette setting go in through the output options, while the nine
        // adjustments are set on the device directly.
        t.output.setColourDepth(8);
        t.output.setOptimizePalette(false);
        AdjustmentsDialog dialog(t.device, t.output);
        QCOMPARE(sliderValues(&dialog), Distinct);
        QCOMPARE(labelTexts(&dialog), asTexts(Distinct));
        QCOMPARE(control<QComboBox>(&dialog, "IBit")->currentText(), QString("8 bit (256 colors)"));
        QVERIFY(!control<QCheckBox>(&dialog, "OP")->isChecked());
    }

    void adjustmentSliderRunsFromPlus50AtTheTop() {
        AdjustmentsTarget t;
        AdjustmentsDialog dialog(t.device, t.output);
        dialog.show();
        // The clicks below are placed by the slider's width and height, which are final only once
        // the window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *slider = control<AdjustmentSlider>(&dialog, "V_brite");
        auto *label = control<QLabel>(&dialog, "sb");
        const int middle = slider->width() / 2;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(middle, 2)); // top arrow
        QCOMPARE(label->text(), QString("1"));
        // A quarter of the way down is above the handle, which stands near the middle at 1 in a
        // range from -50 to 50. The value goes from 1 to 2, not by a larger page step.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(middle, slider->height() / 4));
        QCOMPARE(label->text(), QString("2")); // the trough above the handle: one step
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(middle, slider->height() - 2));
        QCOMPARE(label->text(), QString("1")); // bottom arrow
        // Up raises the value, and Home and End reach 50 and -50, in keeping with the top being
        // the positive end.
        QTest::keyClick(slider, Qt::Key_Up);
        QCOMPARE(label->text(), QString("2"));
        QTest::keyClick(slider, Qt::Key_Home);
        QCOMPARE(label->text(), QString("50"));
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(label->text(), QString("-50"));
    }

    void adjustmentsOkWritesAll() {
        AdjustmentsTarget t;
        FakeDevice &device = t.device;
        AdjustmentsDialog dialog(device, t.output);
        for (int i = 0; i < 9; ++i)
            control<AdjustmentSlider>(&dialog, SliderNames[i])->setAdjustment(Distinct[i]);
        // Entry 3 stands for a depth of 4, as the check after OK shows; the list index is not the
        // depth itself.
        control<QComboBox>(&dialog, "IBit")->setCurrentIndex(3);
        control<QCheckBox>(&dialog, "OP")->setChecked(false);
        QCOMPARE(adjustments(device.properties()), QVector<int>(9, 0)); // nothing before OK
        dialog.show();
        click(&dialog, "OK");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(adjustments(device.properties()), Distinct);
        QCOMPARE(device.properties().colorDepth, 4);
        QVERIFY(!device.properties().optimizePalette);

        AdjustmentsDialog reopened(device, t.output); // reads back what OK wrote
        QCOMPARE(sliderValues(&reopened), Distinct);
    }

    // A close button the window manager shows anyway does what CANCEL does.
    void adjustmentsResetThenCancelOrOk_data() {
        // The text is the object name of the button to click, except "close", which makes the test
        // call close() on the dialog.
        QTest::addColumn<QString>("leaveBy");
        QTest::newRow("CANCEL") << "CANCEL";
        QTest::newRow("close button") << "close";
        QTest::newRow("OK") << "OK";
    }
    // RESET changes just the controls: the device still holds Distinct afterwards. What leaves the
    // dialog then decides whether the reset values are stored or dropped.
    void adjustmentsResetThenCancelOrOk() {
        QFETCH(QString, leaveBy);
        const bool ok = leaveBy == "OK";
        AdjustmentsTarget t;
        FakeDevice &device = t.device;
        changeProperties(device, [](DeviceProperties &p) { setAdjustments(p, Distinct); });
        t.output.setColourDepth(16);
        t.output.setOptimizePalette(false);
        AdjustmentsDialog dialog(device, t.output);
        dialog.show();
        // Unlike in the JPEG quality and port dialogs, Escape must not close this one.
        QTest::keyClick(&dialog, Qt::Key_Escape); // does not leave
        QVERIFY(dialog.isVisible());
        click(&dialog, "RESET");
        QCOMPARE(sliderValues(&dialog), QVector<int>(9, 0));
        QCOMPARE(labelTexts(&dialog), asTexts(QVector<int>(9, 0)));
        QCOMPARE(control<QComboBox>(&dialog, "IBit")->currentIndex(), 0);
        QVERIFY(control<QCheckBox>(&dialog, "OP")->isChecked());
        QCOMPARE(adjustments(device.properties()), Distinct); // nothing before OK

        if (leaveBy == "close")
            dialog.close();
        else
            click(&dialog, qPrintable(leaveBy));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(adjustments(device.properties()), ok ? QVector<int>(9, 0) : Distinct);
        // After RESET, entry 0 is selected, which OK stores as 24; the other ways out keep the 16
        // set above. The palette setting started as false and RESET ticks it, so the expected
        // value equals ok.
        QCOMPARE(device.properties().colorDepth, ok ? 24 : 16);
        QCOMPARE(device.properties().optimizePalette, ok);
    }

    void adjustmentsUnknownDepthStaysUnchanged() {
        AdjustmentsTarget t;
        FakeDevice &device = t.device;
        // A depth of 12 matches no list entry, so nothing is selected (-1). OK must then leave the
        // depth alone while still storing the sliders, here a hue of 7.
        t.output.setColourDepth(12);
        AdjustmentsDialog dialog(device, t.output);
        QCOMPARE(control<QComboBox>(&dialog, "IBit")->currentIndex(), -1);
        control<AdjustmentSlider>(&dialog, "V_hue")->setAdjustment(7);
        click(&dialog, "OK");
        QCOMPARE(device.properties().colorDepth, 12);
        QCOMPARE(device.properties().hue, 7);
    }

    // Only an edited settings file brings such values: shown at the nearer
    // end, stored as that end on OK, kept on CANCEL.
    void adjustmentsOutOfRangeDeviceValue() {
        AdjustmentsTarget t;
        FakeDevice &device = t.device;
        changeProperties(device, [](DeviceProperties &p) {
            p.brightness = 70;
            p.blue = -80;
        });
        {
            // The block destroys the first dialog before the second opens. The second then starts
            // again from the 70 and -80 that CANCEL kept.
            AdjustmentsDialog dialog(device, t.output);
            QCOMPARE(control<QLabel>(&dialog, "sb")->text(), QString("50"));
            QCOMPARE(control<QLabel>(&dialog, "SBLUE")->text(), QString("-50"));
            click(&dialog, "CANCEL");
            QCOMPARE(device.properties().brightness, 70);
        }
        AdjustmentsDialog dialog(device, t.output);
        // No slider has been touched, yet OK writes what the sliders show: 70 becomes 50 and -80
        // becomes -50.
        click(&dialog, "OK");
        QCOMPARE(device.properties().brightness, 50);
        QCOMPARE(device.properties().blue, -50);
    }

    // --- Printer port ---------------------------------------------------

    void portChoice_data() {
        // chosen is a list index counted from 0, or -1 to leave the selection alone, while port
        // and stored count from 1: index 2 is LPT3 and is stored as 3. Ports 0 and 4 match no
        // entry, so the shown text is empty.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("stored");
        QTest::newRow("LPT1 kept") << 1 << "LPT1" << -1 << 1;
        QTest::newRow("LPT2 to LPT3") << 2 << "LPT2" << 2 << 3;
        QTest::newRow("LPT3 to LPT1") << 3 << "LPT3" << 0 << 1;
        QTest::newRow("none set, LPT2 chosen") << 0 << "" << 1 << 2;
        QTest::newRow("beyond LPT3, LPT3 chosen") << 4 << "" << 2 << 3;
    }
    void portChoice() {
        QFETCH(int, port);
        QFETCH(QString, shown);
        QFETCH(int, chosen);
        QFETCH(int, stored);
        FakeDevice device;
        changeProperties(device, [&](DeviceProperties &p) { p.printerPort = port; });
        PortDialog dialog(device);
        auto *ports = control<QComboBox>(&dialog, "PortSelect");
        auto *ok = control<QPushButton>(&dialog, "OK");
        QCOMPARE(ports->currentText(), shown);
        QCOMPARE(ok->isEnabled(), !shown.isEmpty()); // no entry, no OK

        if (chosen >= 0)
            ports->setCurrentIndex(chosen);
        // OK is available in every row by now, either from the start or because an entry has just
        // been selected.
        QVERIFY(ok->isEnabled());
        dialog.show();
        click(&dialog, "OK");
        QVERIFY(!dialog.isVisible());
        QCOMPARE(device.properties().printerPort, stored);
        // Set even in the row that keeps LPT1: confirming with OK counts as a choice, whether or
        // not the port changed.
        QVERIFY(device.properties().portChosen);
    }

    // Beside the ports: the camera each one reaches, by its V4L2 name.
    void portDialogShowsTheCameraOfEachPort() {
        FakeDevice device;
        // The lookup passed in gives fixed answers, so the result does not depend on the cameras
        // of the test machine. It covers three cases: a name, an empty name for a camera that
        // reports none, and nullopt for no camera, which the label words as the name, "a camera"
        // and "no camera".
        PortDialog dialog(device, nullptr, [](const QString &node) -> std::optional<QString> {
            if (node == "/dev/video0")
                return QString("HD Webcam");
            if (node == "/dev/video2")
                return QString(); // a capture device without a name
            return std::nullopt;
        });
        QCOMPARE(control<QLabel>(&dialog, "PortCameras")->text(),
                 QString("LPT1 = /dev/video0: HD Webcam\nLPT2 = /dev/video1: no camera\n"
                         "LPT3 = /dev/video2: a camera"));
        auto *ports = control<QComboBox>(&dialog, "PortSelect");
        QCOMPARE(ports->count(), 3);
        QCOMPARE(ports->itemText(1), QString("LPT2"));
        // The list entry itself stays short, and the camera line for that port is its tooltip.
        // Index 1 is LPT2, which belongs to /dev/video1: ports count from 1, nodes from 0.
        QCOMPARE(ports->itemData(1, Qt::ToolTipRole).toString(),
                 QString("LPT2 = /dev/video1: no camera"));
        // Nodes that are no capture device have no camera name.
        QVERIFY(!pixlo::videoCaptureCard("/dev/null"));
        // A path that does not exist is answered in the same way as a device that captures
        // nothing.
        QVERIFY(!pixlo::videoCaptureCard("/nonexistent/video0"));
    }

    void portCancelKeepsThePort() {
        FakeDevice device;
        changeProperties(device, [](DeviceProperties &p) { p.printerPort = 2; });
        PortDialog dialog(device);
        // Index 2 would be stored as port 3, so finding 2 afterwards shows that Escape dropped the
        // selection.
        control<QComboBox>(&dialog, "PortSelect")->setCurrentIndex(2);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(device.properties().printerPort, 2);
    }
};

QTEST_MAIN(OptionDialogsTest)
#include "tst_option_dialogs.moc"
