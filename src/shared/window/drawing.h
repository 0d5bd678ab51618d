#pragma once

#include "lots/roster.h"
#include "runtime/clock.h"
#include "runtime/random.h"
#include "runtime/schedule.h"
#include "window/captions.h"
#include "window/class_records.h"
#include "window/host.h"
#include "window/read_aloud.h"
#include "window/today_class.h"

#include <cstdint>
#include <optional>

namespace window {

// The roll's ticks come every millisecond, but the logic wakes for them once a frame and runs those due
// together; a wake runs at most this many, and a roll further behind (a stalled machine) skips the rest.
inline constexpr int kMaxRollTicksPerWake = 64;

// The draw: the class's names (the roster), the roll through them in the red label (Timer3), and the
// settling on a name not yet drawn two seconds after 抽签 (Timer4). A system that asks for less motion
// gets a still label until the name.
class Drawing
{
public:
    // depends on: the host (whether to move less), the clock (Timer3, Timer4), the captions (Label2, the
    // prompt), read-aloud (the name said), the records (each draw kept, fair rounds), today's class (the
    // pupils away, how many names a draw gives, the window that shows several).
    Drawing(Host &host, runtime::Clock &clock, Captions &captions, ReadAloud &readAloud, ClassRecords &records,
        TodayClass &today);

    // The window is ready: Timer4 counts from now, as it always has (its first pass draws nobody).
    void startWindow(runtime::SteadyTime created);
    // 抽签.
    void start();
    // 复位: every name drawable again; a roll goes on to its end.
    void reset();
    // A new class list: its names, none drawn.
    void useRoster(lots::Roster roster);

    // The roll's ticks due by NOW.
    void wakeRoll(runtime::SteadyTime now);
    // Timer4's pass, if it is due.
    void wakeSettle(runtime::SteadyTime now);
    // The roll wakes once a frame: its ticks in between run together, and only a frame shows them.
    [[nodiscard]] std::optional<runtime::SteadyTime> nextWake() const;

    [[nodiscard]] lots::Roster &roster() { return m_roster; }
    [[nodiscard]] const lots::Roster &roster() const { return m_roster; }
    [[nodiscard]] const runtime::IntervalSchedule &rollTimer() const { return m_roll; }
    [[nodiscard]] const runtime::IntervalSchedule &settleTimer() const { return m_settle; }
    [[nodiscard]] std::uint64_t rollTicks() const { return m_rollTicks; }
    [[nodiscard]] runtime::Random &random() { return m_random; }

private:
    void rollTick();
    void settle();

    Host &m_host;
    runtime::Clock &m_clock;
    Captions &m_captions;
    ReadAloud &m_readAloud;
    ClassRecords &m_records;
    TodayClass &m_today;
    runtime::Random m_random;
    lots::Roster m_roster;
    // Timer3: the roll's tick.
    runtime::IntervalSchedule m_roll;
    // Timer4: the end of the roll.
    runtime::IntervalSchedule m_settle;
    std::optional<runtime::SteadyTime> m_rollWoken;
    // The roll runs unseen: the system asks for less motion, so the label stays still until the name.
    bool m_calmRoll = false;
    std::uint64_t m_rollTicks = 0;
};

} // namespace window
