#include "schedule/auto_events.h"

#include "app/screen_reader_names.h"
#include "core/auto_event_rules.h"
#include "core/run_state.h"
#include "core/timing_rules.h"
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

AutoEvents::AutoEvents(const Controls &controls, const RunState &run, const Clock &clock)
    : m_ui(controls), m_run(run), m_clock(clock), m_armedPicture(artwork(Artwork::Armed)),
      m_unarmedPicture(artwork(Artwork::Unarmed)) {
    m_ui.ae_istart->setPixmap(m_unarmedPicture);
    m_ui.ae_istop->setPixmap(m_unarmedPicture);
    setLatch(Latch::Started);

    // textChanged, not textEdited: a time written by LOAD TIMES or CLEAR is
    // armed or disarmed just as a typed one.
    connect(m_ui.AE_start, &QLineEdit::textChanged, this, &AutoEvents::startTextChanged);
    connect(m_ui.AE_stop, &QLineEdit::textChanged, this, &AutoEvents::stopTextChanged);
    connect(m_ui.AE_CSTART, &QPushButton::clicked, m_ui.AE_start, &QLineEdit::clear);
    connect(m_ui.AE_CSTOP, &QPushButton::clicked, m_ui.AE_stop, &QLineEdit::clear);
    connect(m_ui.ae_load, &QPushButton::clicked, this, &AutoEvents::loadTimes);
    // toggled also follows a value set by the settings reader.
    for (QCheckBox *option : {m_ui.ae_autoload, m_ui.ae_autosave, m_ui.ae_autostart})
        connect(option, &QCheckBox::toggled, this, &AutoEvents::applyMenuRule);
    connect(m_ui.AE_timer, &QTimer::timeout, this, &AutoEvents::tick);
    connect(m_ui.AE, &QAction::triggered, this, &AutoEvents::menuTriggered);
}

void AutoEvents::menuTriggered(bool checked) {
    emit panelShown(checked);
}

void AutoEvents::loadTimes() {
    m_ui.AE_start->setText(m_storedStart);
    m_ui.AE_stop->setText(m_storedStop);
}

QString AutoEvents::startTimeToSave() const {
    return m_startBoxChanged ? m_ui.AE_start->text() : m_storedStart;
}

QString AutoEvents::stopTimeToSave() const {
    return m_stopBoxChanged ? m_ui.AE_stop->text() : m_storedStop;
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
    if (!m_ui.AE_timer->isActive())
        m_ui.AE_timer->start();
    if (!m_stopArmed)
        setLatch(Latch::Stopped);
    m_ui.AE_time->show();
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
    if (!m_ui.AE_timer->isActive())
        m_ui.AE_timer->start();
    if (!m_startArmed)
        setLatch(Latch::Started);
    m_ui.AE_time->show();
}

void AutoEvents::disarmedOne() {
    m_ui.AE_timer->stop();
    m_ui.AE_time->hide();
}

void AutoEvents::setStartArmed(bool armed) {
    m_ui.ae_istart->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istart->setAccessibleName(armedTimeName(QStringLiteral("Start time"), armed));
    if (m_startArmed == armed)
        return;
    m_startArmed = armed;
    applyMenuRule();
}

void AutoEvents::setStopArmed(bool armed) {
    m_ui.ae_istop->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istop->setAccessibleName(armedTimeName(QStringLiteral("Stop time"), armed));
    if (m_stopArmed == armed)
        return;
    m_stopArmed = armed;
    applyMenuRule();
}

void AutoEvents::applyMenuRule() {
    const bool anySet = m_ui.ae_autoload->isChecked() || m_ui.ae_autosave->isChecked() ||
                        m_ui.ae_autostart->isChecked() || m_startArmed || m_stopArmed;
    if (anySet) {
        // While an option is set or a time is armed the frame cannot be hidden.
        m_ui.AE->setEnabled(false);
        m_ui.AE->setChecked(true);
    } else {
        m_ui.AE->setEnabled(true);
    }
}

void AutoEvents::setLatch(Latch latch) {
    m_latch = latch;
    QPalette palette = m_ui.AE_time->palette();
    palette.setColor(QPalette::WindowText,
                     latch == Latch::Started ? kStartedColour : kStoppedColour);
    m_ui.AE_time->setPalette(palette);
}

void AutoEvents::tick() {
    const QTime now = m_clock.timeOfDay();
    m_ui.AE_time->setText(timeOfDayText(now));
    const QString minute = hourMinuteText(now);

    if (autoEventStartDue(m_ui.AE_start->text(), m_latch == Latch::Started, m_run.lamp(), minute)) {
        emit startDue();
        setLatch(Latch::Started);
    }
    if (autoEventStopDue(m_ui.AE_stop->text(), m_latch == Latch::Stopped, m_run.lamp(), minute)) {
        emit stopDue();
        if (m_run.lamp() == RunLamp::Red)
            setLatch(Latch::Stopped);
    }
}

void AutoEvents::startOnLoadCheck() {
    const bool autoStart = m_ui.ae_autostart->isChecked();
    if (m_ui.ae_autoload->isChecked() && autoStart && m_startArmed && m_stopArmed) {
        if (startOnLoadWithinPeriod(minutesOfDay(m_clock.timeOfDay()),
                                    minutesOfTime(m_ui.AE_start->text()),
                                    minutesOfTime(m_ui.AE_stop->text()))) {
            emit startDue();
            setLatch(Latch::Started);
        }
        // Otherwise the timer starts the run when the start minute comes.
        return;
    }
    if (autoStart)
        emit startDue();
}

} // namespace pixlo
