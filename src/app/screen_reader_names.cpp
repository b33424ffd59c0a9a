#include "app/screen_reader_names.h"

#include "app/main_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace pixlo {

void nameSnapLamps(MainWindow &w) {
    w.SNOFF->setAccessibleName(QStringLiteral("Snap: getting ready"));
    w.SNON->setAccessibleName(QStringLiteral("Snap: ready"));
    w.isnapped->setAccessibleName(QStringLiteral("Snap: picture taken"));
    w.isave->setAccessibleName(QStringLiteral("Snap: saving"));
    w.snd->setAccessibleName(QStringLiteral("Picture saved: replace pending"));
    w.snd2->setAccessibleName(QStringLiteral("Picture saved: replace failed, retrying"));
}

namespace {

// One of the three run lamps is shown at a time: when the colour changes
// while the lamp has the focus, the lamp shown next takes it over.
void keepLampFocus(MainWindow &w, RunState &run) {
    QObject::connect(&run, &RunState::lampChanged, &w, [&w](RunLamp lamp) {
        ClickableImage *next = lamp == RunLamp::Yellow  ? w.IY
                               : lamp == RunLamp::Green ? w.IG
                                                        : w.IR;
        for (ClickableImage *shown : {w.IR, w.IY, w.IG}) {
            if (shown != next && shown->hasFocus()) {
                next->show();
                next->setFocus(Qt::OtherFocusReason);
            }
        }
    });
}

} // namespace

void nameForScreenReaders(MainWindow &w, RunState &run) {
    w.IR->setAccessibleName(runLampName(RunLamp::Red));
    w.IY->setAccessibleName(runLampName(RunLamp::Yellow));
    w.IG->setAccessibleName(runLampName(RunLamp::Green));
    for (ClickableImage *lamp : {w.IR, w.IY, w.IG})
        lamp->setAccessibleDescription(QStringLiteral("Space shows the status window"));
    keepLampFocus(w, run);
    nameSnapLamps(w);

    // The picture area shows the placeholder until the first snap is saved.
    w.PXP->setAccessibleName(QStringLiteral("Picture"));
    QObject::connect(&run, &RunState::lastSnapChanged, w.PXP,
                     [&w] { w.PXP->setAccessibleName(QStringLiteral("Last picture")); });

    w.AE_CSTART->setAccessibleName(QStringLiteral("Clear start time"));
    w.AE_CSTOP->setAccessibleName(QStringLiteral("Clear stop time"));
    w.ae_istart->setAccessibleName(armedTimeName(QStringLiteral("Start time"), false));
    w.ae_istop->setAccessibleName(armedTimeName(QStringLiteral("Stop time"), false));
}

} // namespace pixlo
