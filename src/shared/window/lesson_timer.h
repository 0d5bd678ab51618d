#pragma once

#include "countdown/countdown_run.h"
#include "runtime/clock.h"
#include "runtime/schedule.h"
#include "window/host.h"
#include "window/menu.h"
#include "window/settings.h"
#include "window/small_view.h"

#include <array>
#include <optional>
#include <vector>

namespace window {

// One notch of a mouse wheel, in the parts the systems count it in.
inline constexpr int kWheelPerNotch = 120;

// How long before the time is up the host readies the alarm: late enough that nothing of it weighs on the
// start or the lesson, early enough that it is ready however slow the machine.
inline constexpr int kAlarmLeadSeconds = 3;

// The share of the countdown the progress ring shows: part of whole.
struct RingShare
{
    int part = 1;
    int whole = 1;

    friend bool operator==(const RingShare &, const RingShare &) = default;
};

// The countdown in the three fields (h, m, s), with what a lesson's timer adds to it: presets and the
// times started last, one more minute, the warning before the end, the time over counted, the alarm's
// sound. It owns Timer1 and the fields' locks and colours.
class LessonTimer
{
public:
    // depends on: the host (the fields, sounds, the time-up box), the clock (Timer1), the settings (the
    // lesson timer's own), the small window (which shows the fields' colours).
    LessonTimer(Host &host, runtime::Clock &clock, Settings &settings, SmallView &small);

    // A field lost the focus: its text is put in normal form.
    void normalize(Field field);
    void normalizeAll();
    // 开始/停止.
    void startStop();
    // 复位: stopped, 0 5 0, the fields unlocked.
    void reset();
    // One more minute on a countdown running or paused; false when there is none.
    bool addMinute();
    // The wheel turned over a field, in parts of a notch: parts add up until they make a whole notch.
    void wheelTurned(Field field, int delta);
    // The arrow and page keys over a field.
    void stepField(Field field, int delta);
    // The time-up box has closed.
    void timeUpClosed();
    // Timer1's second, if it is due.
    void wake(runtime::SteadyTime now);

    // 预设时间, 加一分钟, 结束前提醒, 超时后正计时, 提示音: in the menu's order.
    void addMenuItems(std::vector<MenuItem> &items) const;
    // An item of those was chosen; false when the command is not one of them.
    bool menuChosen(const MenuChoice &choice);

    [[nodiscard]] const runtime::IntervalSchedule &timer() const { return m_timer; }
    [[nodiscard]] bool isRunning() const { return m_timer.isEnabled(); }
    [[nodiscard]] bool isLocked(Field field) const { return m_locked[static_cast<std::size_t>(field)]; }
    [[nodiscard]] FieldStage fieldStage() const { return m_stage; }
    [[nodiscard]] int warningLead() const { return m_settings.value(setting::kWarningLead); }
    [[nodiscard]] bool countsOvertime() const { return m_settings.value(setting::kOvertime) != 0; }
    [[nodiscard]] AlarmSound alarmSound() const
    {
        return static_cast<AlarmSound>(m_settings.value(setting::kAlarmSound));
    }
    // The times started last, newest first, in seconds.
    [[nodiscard]] std::vector<int> recentTimes() const;
    // Of the countdown under way (its time at the start with every minute added): the time left, the time
    // over once counting it, nothing left once it ended. Whole when there is none: the time set lies ahead.
    [[nodiscard]] RingShare ringShare() const;

private:
    void tick();
    void choosePreset(int seconds);
    [[nodiscard]] countdown::Time fieldsTime() const;
    // Writes the time back field by field where it changed.
    void showTime(const countdown::Time &time);
    void setStage(FieldStage stage);
    void setFieldsLocked(bool locked);
    // The warning begins on the tick that brings the time left down to its lead time.
    void warnIfDue(int before, int after);
    void soundAlarm();
    [[nodiscard]] MenuItem presetMenu() const;

    Host &m_host;
    runtime::Clock &m_clock;
    Settings &m_settings;
    SmallView &m_small;
    // Timer1: the countdown's second.
    runtime::IntervalSchedule m_timer;
    std::array<bool, 3> m_locked {};
    // A countdown started and not yet reset or ended: running or paused.
    bool m_counting = false;
    // The time is up and the fields count the time over.
    bool m_overtime = false;
    // The seconds of the countdown under way, minutes added included; 0 from the reset on.
    int m_whole = 0;
    FieldStage m_stage = FieldStage::Normal;
    // Parts of a notch not yet turned into a step.
    int m_wheelRemainder = 0;
};

} // namespace window
