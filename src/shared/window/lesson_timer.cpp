#include "lesson_timer.h"

#include "countdown/lesson_time.h"
#include "countdown/time_fields.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace window {

namespace {

constexpr std::array kFields {Field::H, Field::M, Field::S};

constexpr int topValue(Field field)
{
    return field == Field::H ? countdown::kTopHours : countdown::kTopMinutes;
}

} // namespace

LessonTimer::LessonTimer(Host &host, runtime::Clock &clock, Settings &settings, SmallView &small)
    : m_host(host)
    , m_clock(clock)
    , m_settings(settings)
    , m_small(small)
    , m_timer(1000ms, runtime::MissedPeriods::CatchUp)
{
}

void LessonTimer::normalize(Field field)
{
    const std::string text = m_host.fieldText(field);
    const std::string normal = countdown::NormalizeTimeField(text, topValue(field));
    // An unchanged field keeps its cursor and selection.
    if (normal != text) {
        m_host.setFieldText(field, normal);
    }
}

void LessonTimer::normalizeAll()
{
    for (const Field field : kFields) {
        normalize(field);
    }
}

void LessonTimer::startStop()
{
    // Counting the time over, the button pauses and goes on; the fields hold no countdown to start.
    if (m_overtime) {
        m_timer.setEnabled(!m_timer.isEnabled(), m_clock.now());
        return;
    }
    // Text can reach a field without the field ever having focus (dropped from another program), so the
    // time is put in normal form before it is read.
    normalizeAll();
    const countdown::Time time = fieldsTime();
    const bool on = countdown::StartStop(time, m_timer.isEnabled());
    m_timer.setEnabled(on, m_clock.now());
    if (on) {
        setFieldsLocked(true);
        if (countdown::SecondsLeft(time) <= kAlarmLeadSeconds) {
            m_host.prepareAlarm();
        }
        if (!m_counting) {
            // A new countdown, not one going on after a pause.
            m_counting = true;
            m_whole = countdown::TotalSeconds(time);
            setStage(FieldStage::Normal);
            m_settings.set(setting::kRecentTimes,
                countdown::FormatRecent(countdown::WithRecent(recentTimes(), countdown::TotalSeconds(time))));
        }
    }
}

countdown::Time LessonTimer::fieldsTime() const
{
    return {m_host.fieldText(Field::H), m_host.fieldText(Field::M), m_host.fieldText(Field::S)};
}

void LessonTimer::showTime(const countdown::Time &time)
{
    const std::array<std::pair<Field, const std::string *>, 3> texts {
        {{Field::H, &time.h}, {Field::M, &time.m}, {Field::S, &time.s}}};
    for (const auto &[field, text] : texts) {
        if (m_host.fieldText(field) != *text) {
            m_host.setFieldText(field, *text);
        }
    }
}

void LessonTimer::setStage(FieldStage stage)
{
    if (stage != m_stage) {
        m_stage = stage;
        m_host.setFieldColors(stage);
        m_small.showStage(stage);
    }
}

void LessonTimer::setFieldsLocked(bool locked)
{
    for (const Field field : kFields) {
        m_locked[static_cast<std::size_t>(field)] = locked;
        m_host.setFieldLocked(field, locked);
    }
}

void LessonTimer::warnIfDue(int before, int after)
{
    const int lead = warningLead();
    if (lead == 0 || before <= lead || after > lead || m_stage != FieldStage::Normal) {
        return;
    }
    setStage(FieldStage::Warning);
    if (alarmSound() != AlarmSound::Silent) {
        m_host.playSound(sound::Sound::Chime);
    }
    // Once, politely: the seconds that follow are not announced.
    m_host.announce(stageDescription(FieldStage::Warning), Politeness::Polite);
}

void LessonTimer::soundAlarm()
{
    switch (alarmSound()) {
    case AlarmSound::System:
        m_host.beep();
        break;
    case AlarmSound::Bell:
        m_host.playSound(sound::Sound::Bell);
        break;
    case AlarmSound::Drum:
        m_host.playSound(sound::Sound::Drum);
        break;
    case AlarmSound::Silent:
        break;
    }
}

bool LessonTimer::addMinute()
{
    if (!m_counting || m_overtime) {
        return false;
    }
    const countdown::Time before = fieldsTime();
    const countdown::Time time = countdown::AddMinute(before);
    showTime(time);
    // The whole grows with it: the ring shows the same time left as a larger share.
    m_whole += countdown::TotalSeconds(time) - countdown::TotalSeconds(before);
    // Back above the lead time, the warning comes again when the time left reaches it.
    if (m_stage == FieldStage::Warning && countdown::TotalSeconds(time) > warningLead()) {
        setStage(FieldStage::Normal);
    }
    return true;
}

void LessonTimer::choosePreset(int seconds)
{
    const bool locked = std::any_of(m_locked.begin(), m_locked.end(), [](bool on) { return on; });
    if (locked || seconds <= 0 || seconds > countdown::kLargestSeconds) {
        return;
    }
    showTime(countdown::TimeOf(seconds));
}

void LessonTimer::wake(runtime::SteadyTime now)
{
    if (m_timer.takeDue(now)) {
        tick();
    }
}

void LessonTimer::tick()
{
    countdown::Time time = fieldsTime();
    if (m_overtime) {
        showTime(countdown::OvertimeTick(time));
        return;
    }
    const countdown::Time before = time;
    if (countdown::CountdownTick(time) == countdown::TickOutcome::TimeUp) {
        if (countsOvertime()) {
            // The timer goes on, counting up from 0 0 0 beneath the box.
            m_overtime = true;
            setStage(FieldStage::Overtime);
        } else {
            m_timer.setEnabled(false, m_clock.now());
            m_counting = false;
        }
        soundAlarm();
        // Once, cutting into whatever the screen reader was saying; the seconds before it never are.
        m_host.announce(kTimeUpText, Politeness::Assertive);
        m_host.showMessage(Message::TimeUp, std::string(kTimeUpText));
        return;
    }
    if (time.h != before.h) {
        m_host.setFieldText(Field::H, time.h);
    }
    if (time.m != before.m) {
        m_host.setFieldText(Field::M, time.m);
    }
    if (time.s != before.s) {
        m_host.setFieldText(Field::S, time.s);
    }
    if (countdown::SecondsLeft(time) == kAlarmLeadSeconds) {
        m_host.prepareAlarm();
    }
    warnIfDue(countdown::TotalSeconds(before), countdown::TotalSeconds(time));
}

void LessonTimer::reset()
{
    m_timer.setEnabled(false, m_clock.now());
    m_counting = false;
    m_overtime = false;
    m_whole = 0;
    showTime(countdown::ResetCountdown());
    setStage(FieldStage::Normal);
    setFieldsLocked(false);
}

void LessonTimer::timeUpClosed()
{
    // Counting the time over, the fields stay the program's until the reset.
    if (!m_overtime) {
        setFieldsLocked(false);
    }
}

void LessonTimer::wheelTurned(Field field, int delta)
{
    const long long total = static_cast<long long>(m_wheelRemainder) + delta;
    m_wheelRemainder = static_cast<int>(total % kWheelPerNotch);
    stepField(field, static_cast<int>(total / kWheelPerNotch));
}

void LessonTimer::stepField(Field field, int delta)
{
    // A locked field ignores the wheel and the keys, as it ignores typing.
    if (isLocked(field) || delta == 0) {
        return;
    }
    const std::string text = m_host.fieldText(field);
    const std::string stepped = countdown::StepTimeField(text, topValue(field), delta);
    if (stepped != text) {
        m_host.setFieldText(field, stepped);
    }
}

RingShare LessonTimer::ringShare() const
{
    if (m_whole <= 0) {
        return {};
    }
    // Ended without counting the time over: the disc is gone until the reset or the next start.
    if (!m_counting) {
        return {0, m_whole};
    }
    // Counting the time over, the fields show it from 0 0 0 up, and the red disc grows back as it mounts.
    return {std::clamp(countdown::TotalSeconds(fieldsTime()), 0, m_whole), m_whole};
}

std::vector<int> LessonTimer::recentTimes() const
{
    return countdown::ParseRecent(m_settings.text(setting::kRecentTimes));
}

void LessonTimer::addMenuItems(std::vector<MenuItem> &items) const
{
    items.push_back(presetMenu());
    MenuItem &more = items.emplace_back();
    more.text = kAddMinuteMenuText;
    // Built whole: GCC 12 at -Os warns falsely on a one-character string assigned in place.
    more.shortcut = std::string(1, '+');
    more.choice = {Command::AddMinute};
    more.enabled = m_counting && !m_overtime;
    items.push_back(SettingChoices(m_settings, setting::kWarningLead, Command::WarningLead));
    items.push_back(SettingToggle(m_settings, setting::kOvertime, Command::Overtime));
    items.push_back(SettingChoices(m_settings, setting::kAlarmSound, Command::AlarmSound));
}

MenuItem LessonTimer::presetMenu() const
{
    MenuItem menu;
    menu.kind = MenuItem::Kind::Submenu;
    menu.text = kPresetMenuText;
    for (const int seconds : recentTimes()) {
        MenuItem &recent = menu.items.emplace_back();
        recent.text = countdown::ClockText(seconds);
        recent.choice = {Command::Preset, seconds};
    }
    if (!menu.items.empty()) {
        menu.items.emplace_back().kind = MenuItem::Kind::Separator;
    }
    for (const int minutes : countdown::kPresetMinutes) {
        MenuItem &preset = menu.items.emplace_back();
        preset.text = countdown::PresetText(minutes);
        preset.choice = {Command::Preset, minutes * 60};
    }
    menu.enabled = std::none_of(m_locked.begin(), m_locked.end(), [](bool locked) { return locked; });
    return menu;
}

bool LessonTimer::menuChosen(const MenuChoice &choice)
{
    switch (choice.command) {
    case Command::Preset:
        choosePreset(choice.value);
        return true;
    case Command::AddMinute:
        addMinute();
        return true;
    case Command::WarningLead:
        if (Offers(setting::kWarningLead, choice.value)) {
            m_settings.setValue(setting::kWarningLead, choice.value);
            if (choice.value == 0 && m_stage == FieldStage::Warning) {
                setStage(FieldStage::Normal);
            }
        }
        return true;
    case Command::Overtime:
        m_settings.setValue(setting::kOvertime, countsOvertime() ? 0 : 1);
        return true;
    case Command::AlarmSound:
        m_settings.setValue(setting::kAlarmSound, choice.value);
        return true;
    default:
        return false;
    }
}

} // namespace window
