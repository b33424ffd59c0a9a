#include "schedule/auto_events.h"

#include "app/main_window.h"
#include "schedule/auto_run.h"
#include "schedule/timing_rules.h"
#include "text/clock.h"
#include "windows/artwork.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace pixlo {

namespace {

const QColor kStartedColour(0xFF, 0xFF, 0x00);
const QColor kStoppedColour(0xC0, 0x00, 0x00);

int minutesOfDay(const QTime &time) {
    return time.hour() * 60 + time.minute();
}

} // namespace

AutoEvents::AutoEvents(MainWindow &window)
    : QObject(&window), m_window(window), m_armedPicture(artwork(Artwork::Armed)),
      m_unarmedPicture(artwork(Artwork::Unarmed)) {
    window.ae_istart->setPixmap(m_unarmedPicture);
    window.ae_istop->setPixmap(m_unarmedPicture);
    setLatch(Latch::Started);

    // textChanged, not textEdited: a time written by LOAD TIMES or CLEAR is
    // armed or disarmed just as a typed one.
    connect(window.AE_start, &QLineEdit::textChanged, this, &AutoEvents::startTextChanged);
    connect(window.AE_stop, &QLineEdit::textChanged, this, &AutoEvents::stopTextChanged);
    connect(window.AE_CSTART, &QPushButton::clicked, window.AE_start, &QLineEdit::clear);
    connect(window.AE_CSTOP, &QPushButton::clicked, window.AE_stop, &QLineEdit::clear);
    connect(window.ae_load, &QPushButton::clicked, this, &AutoEvents::loadTimes);
    // toggled also follows a value set by the settings reader.
    for (QCheckBox *option : {window.ae_autoload, window.ae_autosave, window.ae_autostart})
        connect(option, &QCheckBox::toggled, this, &AutoEvents::applyMenuRule);
    connect(window.AE_timer, &QTimer::timeout, this, &AutoEvents::tick);
}

void AutoEvents::connectMenu() {
    connect(m_window.AE, &QAction::triggered, this, &AutoEvents::menuTriggered);
}

void AutoEvents::menuTriggered(bool checked) {
    m_window.setAutoEventWidth(checked);
}

void AutoEvents::loadTimes() {
    m_window.AE_start->setText(m_storedStart);
    m_window.AE_stop->setText(m_storedStop);
}

QString AutoEvents::startTimeToSave() const {
    return m_startBoxChanged ? m_window.AE_start->text() : m_storedStart;
}

QString AutoEvents::stopTimeToSave() const {
    return m_stopBoxChanged ? m_window.AE_stop->text() : m_storedStop;
}

void AutoEvents::startTextChanged(const QString &text) {
    m_startBoxChanged = true;
    if (!isValidTime(text)) {
        setStartArmed(false);
        if (!m_stopArmed)
            disarmedOne();
        return;
    }
    setStartArmed(true);
    if (!m_window.AE_timer->isActive())
        m_window.AE_timer->start();
    if (!m_stopArmed)
        setLatch(Latch::Stopped);
    m_window.AE_time->show();
}

void AutoEvents::stopTextChanged(const QString &text) {
    m_stopBoxChanged = true;
    if (!isValidTime(text)) {
        setStopArmed(false);
        if (!m_startArmed)
            disarmedOne();
        return;
    }
    setStopArmed(true);
    if (!m_window.AE_timer->isActive())
        m_window.AE_timer->start();
    if (!m_startArmed)
        setLatch(Latch::Started);
    m_window.AE_time->show();
}

void AutoEvents::disarmedOne() {
    m_window.AE_timer->stop();
    m_window.AE_time->hide();
}

void AutoEvents::setStartArmed(bool armed) {
    m_window.ae_istart->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    if (m_startArmed == armed)
        return;
    m_startArmed = armed;
    applyMenuRule();
}

void AutoEvents::setStopArmed(bool armed) {
    m_window.ae_istop->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    if (m_stopArmed == armed)
        return;
    m_stopArmed = armed;
    applyMenuRule();
}

void AutoEvents::applyMenuRule() {
    const bool anySet = m_window.ae_autoload->isChecked() || m_window.ae_autosave->isChecked() ||
                        m_window.ae_autostart->isChecked() || m_startArmed || m_stopArmed;
    if (anySet) {
        // While an option is set or a time is armed the frame cannot be hidden.
        m_window.AE->setEnabled(false);
        m_window.AE->setChecked(true);
    } else {
        m_window.AE->setEnabled(true);
    }
}

void AutoEvents::setLatch(Latch latch) {
    m_latch = latch;
    QPalette palette = m_window.AE_time->palette();
    palette.setColor(QPalette::WindowText,
                     latch == Latch::Started ? kStartedColour : kStoppedColour);
    m_window.AE_time->setPalette(palette);
}

void AutoEvents::tick() {
    const QTime now = m_window.clock().timeOfDay();
    m_window.AE_time->setText(timeOfDayText(now));
    const QString minute = hourMinuteText(now);

    if (m_startArmed && m_window.runLamp() == RunLamp::Red && minute == m_window.AE_start->text() &&
        m_latch != Latch::Started) {
        m_window.autoRun().start();
        setLatch(Latch::Started);
    }
    // Not while a timed snap is being grabbed (green): a later tick of the
    // same minute stops the run once the save has turned the lamp yellow.
    if (m_stopArmed && m_window.runLamp() == RunLamp::Yellow &&
        minute == m_window.AE_stop->text() && m_latch != Latch::Stopped) {
        m_window.autoRun().stop();
        if (m_window.runLamp() == RunLamp::Red)
            setLatch(Latch::Stopped);
    }
}

void AutoEvents::startOnLoadCheck() {
    const bool autoStart = m_window.ae_autostart->isChecked();
    if (m_window.ae_autoload->isChecked() && autoStart && m_startArmed && m_stopArmed) {
        if (startOnLoadWithinPeriod(minutesOfDay(m_window.clock().timeOfDay()),
                                    minutesOfTime(m_window.AE_start->text()),
                                    minutesOfTime(m_window.AE_stop->text()))) {
            m_window.autoRun().start();
            setLatch(Latch::Started);
        }
        // Otherwise the timer starts the run when the start minute comes.
        return;
    }
    if (autoStart)
        m_window.autoRun().start();
}

} // namespace pixlo
