#include "core/run_state.h"

#include "text/numeric_text.h"

#include <QTimer>

namespace pixlo {

namespace {

QTimer *makeTimer(QObject *owner, const char *name, int periodMs, bool singleShot) {
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(periodMs);
    timer->setSingleShot(singleShot);
    return timer;
}

} // namespace

RunState::RunState(QObject *parent)
    : QObject(parent), m_countdownTimer(makeTimer(this, "Timersec", 1000, false)),
      m_saveTimer(makeTimer(this, "sdelay", 10, true)) {
    // The countdown counts seconds: a coarse timer may tick up to 5 % early
    // and lines its ticks up just before whole seconds, which put the exact
    // mode's whole-second correction a second out.
    m_countdownTimer->setTimerType(Qt::PreciseTimer);
}

void RunState::setLamp(RunLamp lamp) {
    if (lamp != m_lamp) {
        m_lamp = lamp;
        emit lampChanged(lamp);
    }
    // A run that starts or ends between snaps changes what the program does;
    // one that does so during a snap leaves the snap to end it.
    if (m_phase == RunPhase::Idle || m_phase == RunPhase::CountingDown)
        endSnap();
}

void RunState::setPhase(RunPhase phase) {
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

double RunState::countdownValue() const {
    return numericValue(m_countdown);
}

void RunState::setCountdown(const QString &text) {
    if (text == m_countdown)
        return;
    m_countdown = text;
    emit countdownChanged(text);
}

double RunState::intervalValue() const {
    return numericValue(m_interval);
}

void RunState::setInterval(const QString &text) {
    if (text == m_interval)
        return;
    m_interval = text;
    emit intervalChanged(text);
}

void RunState::setLastSnap(const QString &text) {
    if (text == m_lastSnap)
        return;
    m_lastSnap = text;
    emit lastSnapChanged(text);
}

// Each set is told, changed or not: the SNAP NOW hold also shows and hides
// the lamps on the window for the time it is held, and a set shows the
// model's lamp again.
void RunState::setSnapLamp(SnapLamp lamp) {
    m_snapLamp = lamp;
    emit snapLampChanged(lamp);
}

void RunState::setReplaceLamp(ReplaceLamp lamp) {
    m_replaceLamp = lamp;
    emit replaceLampChanged(lamp);
}

void RunState::setStatus(const QString &text) {
    if (text == m_status)
        return;
    m_status = text;
    emit statusChanged(text);
}

} // namespace pixlo
