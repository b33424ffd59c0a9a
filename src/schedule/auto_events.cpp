#include "schedule/auto_events.h"

#include "core/auto_event_clock.h"
#include "core/auto_event_schedule.h"
#include "core/run_options.h"
#include "windows/artwork.h"
#include "windows/spoken_names.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace pixlo {

namespace {

const QColor kStartedColour(0xFF, 0xFF, 0x00);
const QColor kStoppedColour(0xC0, 0x00, 0x00);

// The check box shows the option and edits it; toggled also follows a value
// the settings reader sets.
template <typename Model>
void showAndEdit(QCheckBox *box, Model &model, bool (Model::*value)() const,
                 void (Model::*set)(bool), void (Model::*changed)(bool)) {
    box->setChecked((model.*value)());
    QObject::connect(&model, changed, box, &QCheckBox::setChecked);
    QObject::connect(box, &QCheckBox::toggled, &model, set);
}

} // namespace

AutoEvents::AutoEvents(const Controls &controls, AutoEventSchedule &schedule, RunOptions &options,
                       const AutoEventClock &clock)
    : m_ui(controls), m_schedule(schedule), m_options(options),
      m_armedPicture(artwork(Artwork::Armed)), m_unarmedPicture(artwork(Artwork::Unarmed)) {
    m_ui.ae_istart->setPixmap(m_unarmedPicture);
    m_ui.ae_istop->setPixmap(m_unarmedPicture);

    // The clock: its time, its latch as the colour, shown while it ticks.
    showLatch(clock.latch());
    m_ui.AE_time->setVisible(clock.isRunning());
    connect(&clock, &AutoEventClock::latchChanged, this, &AutoEvents::showLatch);
    connect(&clock, &AutoEventClock::runningChanged, m_ui.AE_time, &QLabel::setVisible);
    connect(&clock, &AutoEventClock::timeShownChanged, m_ui.AE_time, &QLabel::setText);

    // The boxes edit the times in force (typing, CLEAR) and show them (LOAD
    // TIMES, the settings). textChanged, not textEdited: a time written by
    // LOAD TIMES or CLEAR is armed or disarmed just as a typed one.
    m_ui.AE_start->setText(m_schedule.startTime());
    m_ui.AE_stop->setText(m_schedule.stopTime());
    connect(m_ui.AE_start, &QLineEdit::textChanged, &m_schedule, &AutoEventSchedule::setStartTime);
    connect(m_ui.AE_stop, &QLineEdit::textChanged, &m_schedule, &AutoEventSchedule::setStopTime);
    connect(&m_schedule, &AutoEventSchedule::startTimeChanged, this, [this](const QString &time) {
        if (m_ui.AE_start->text() != time) // the typing's cursor stays
            m_ui.AE_start->setText(time);
        showStartArmed(m_schedule.isStartArmed());
    });
    connect(&m_schedule, &AutoEventSchedule::stopTimeChanged, this, [this](const QString &time) {
        if (m_ui.AE_stop->text() != time) // the typing's cursor stays
            m_ui.AE_stop->setText(time);
        showStopArmed(m_schedule.isStopArmed());
    });
    connect(m_ui.AE_CSTART, &QPushButton::clicked, m_ui.AE_start, &QLineEdit::clear);
    connect(m_ui.AE_CSTOP, &QPushButton::clicked, m_ui.AE_stop, &QLineEdit::clear);
    connect(m_ui.ae_load, &QPushButton::clicked, &m_schedule, &AutoEventSchedule::loadTimes);

    showAndEdit(m_ui.ae_autoload, m_schedule, &AutoEventSchedule::autoLoad,
                &AutoEventSchedule::setAutoLoad, &AutoEventSchedule::autoLoadChanged);
    showAndEdit(m_ui.ae_autosave, m_options, &RunOptions::autoSave, &RunOptions::setAutoSave,
                &RunOptions::autoSaveChanged);
    showAndEdit(m_ui.ae_autostart, m_schedule, &AutoEventSchedule::startOnLoad,
                &AutoEventSchedule::setStartOnLoad, &AutoEventSchedule::startOnLoadChanged);
    connect(&m_schedule, &AutoEventSchedule::autoLoadChanged, this, &AutoEvents::applyMenuRule);
    connect(&m_schedule, &AutoEventSchedule::startOnLoadChanged, this, &AutoEvents::applyMenuRule);
    connect(&m_options, &RunOptions::autoSaveChanged, this, &AutoEvents::applyMenuRule);

    // The menu item's check mark shows whether the frame is shown.
    m_ui.AE->setChecked(m_schedule.isPanelShown());
    connect(&m_schedule, &AutoEventSchedule::panelShownChanged, m_ui.AE, &QAction::setChecked);
    connect(m_ui.AE, &QAction::toggled, &m_schedule, &AutoEventSchedule::setPanelShown);

    connect(m_ui.AE, &QAction::triggered, this, &AutoEvents::menuTriggered);
}

void AutoEvents::menuTriggered(bool checked) {
    emit panelShown(checked);
}

void AutoEvents::showStartArmed(bool armed) {
    m_ui.ae_istart->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istart->setAccessibleName(armedTimeName(QStringLiteral("Start time"), armed));
    applyMenuRule();
}

void AutoEvents::showStopArmed(bool armed) {
    m_ui.ae_istop->setPixmap(armed ? m_armedPicture : m_unarmedPicture);
    m_ui.ae_istop->setAccessibleName(armedTimeName(QStringLiteral("Stop time"), armed));
    applyMenuRule();
}

void AutoEvents::applyMenuRule() {
    const bool anySet = m_schedule.autoLoad() || m_options.autoSave() || m_schedule.startOnLoad() ||
                        m_schedule.isStartArmed() || m_schedule.isStopArmed();
    if (anySet) {
        // While an option is set or a time is armed the frame cannot be hidden.
        m_ui.AE->setEnabled(false);
        m_schedule.setPanelShown(true);
    } else {
        m_ui.AE->setEnabled(true);
    }
}

void AutoEvents::showLatch(AutoEventLatch latch) {
    QPalette palette = m_ui.AE_time->palette();
    palette.setColor(QPalette::WindowText,
                     latch == AutoEventLatch::Started ? kStartedColour : kStoppedColour);
    m_ui.AE_time->setPalette(palette);
}

} // namespace pixlo
