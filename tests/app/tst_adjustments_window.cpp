/*
 * Drives the adjustments dialog through its own widgets, then checks that the device took the
 * values and that colour depth and palette choice come back after saving and restarting.
 */
#include "options/adjustment_slider.h"
#include "test_files.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace pixlo;
using namespace pixlo::test;

// Options / Adjustments... in the program: what OK puts in force reaches the
// pictures, the storage figures and pixlo.ini alike.
class AdjustmentsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void okKeepsDepthAndPaletteAcrossARestart() {
        WindowFixture f;
        bool shown = false;
        // The timer is set first because the dialog has to be handled inside trigger(), before it
        // returns; the lambda runs from the event loop there.
        QTimer::singleShot(0, [&] {
            auto *dialog = f.w().findChild<QDialog *>("adj");
            QVERIFY(dialog);
            dialog->findChild<QComboBox *>("IBit")->setCurrentIndex(2); // 8 bit
            dialog->findChild<QCheckBox *>("OP")->setChecked(false);
            dialog->findChild<AdjustmentSlider *>("V_brite")->setAdjustment(10);
            shown = true;
            dialog->findChild<QPushButton *>("OK")->click();
        });
        f.w().MNU_ADJ->trigger();
        // A failed QVERIFY in the lambda only leaves the lambda, so this flag is what shows that
        // the dialog was found and filled in.
        QVERIFY(shown);
        QCOMPARE(f.device.properties().colorDepth, 8);
        QVERIFY(!f.device.properties().optimizePalette);
        QCOMPARE(f.device.properties().brightness, 10);

        f.w().MNU_SAVE->trigger();
        QVERIFY(f.messages.shown.isEmpty());
        f.restart();
        QCOMPARE(f.device.properties().colorDepth, 8);
        QVERIFY(!f.device.properties().optimizePalette);
    }
};

QTEST_MAIN(AdjustmentsWindowTest)
#include "tst_adjustments_window.moc"
