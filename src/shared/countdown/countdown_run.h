#pragma once

#include <string>

namespace countdown {

// The texts of the hours, minutes and seconds fields: the countdown's only record of the time.
struct Time
{
    std::string h;
    std::string m;
    std::string s;

    friend bool operator==(const Time &, const Time &) = default;
};

// The time shown at start and after a reset: 0 hours, 5 minutes, 0 seconds.
[[nodiscard]] Time StartTime();

// Whether the countdown timer is on after a press of the start/stop button. When it is, the fields are
// locked; stopping unlocks nothing. A time of 0 0 0 never starts.
[[nodiscard]] bool StartStop(const Time &time, bool timerOn);

enum class TickOutcome {
    Counted,
    TimeUp,
};

// One second off the time. At 0 0 0 the time is up and the time is left as it is.
[[nodiscard]] TickOutcome CountdownTick(Time &time);

// How many seconds the time holds: the hours, minutes and seconds together.
[[nodiscard]] double SecondsLeft(const Time &time);

// The time a reset shows; the caller also turns the timer off and unlocks the fields.
[[nodiscard]] Time ResetCountdown();

} // namespace countdown
