#pragma once

#include "runtime/clock.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace win32 {

// The tick count (milliseconds, which go on while the machine sleeps, but only at the timer interrupt's
// pace of up to 16 ms) made fine by the performance counter between its ticks. The two are tied anew
// whenever they part by more than a few ticks, as after a sleep the counter may not have counted.
class RefinedTickCount
{
public:
    // The time of one reading of both: the tick count in ms, the counter and its counts per second.
    // Never earlier than the time of the reading before.
    [[nodiscard]] runtime::SteadyTime at(
        std::uint64_t tickCount, std::int64_t counter, std::int64_t frequency);

    // How far the two may part before they are tied again: a few ticks of the coarsest tick count.
    static constexpr std::chrono::milliseconds kTolerance {50};

private:
    std::chrono::nanoseconds m_tickAtTie {};
    std::int64_t m_counterAtTie = 0;
    std::optional<runtime::SteadyTime> m_last;
};

// The monotonic clock that goes on counting while the machine sleeps, so that a countdown left running
// over a lid closed for a lesson comes back with the real time left. std::chrono::steady_clock does not
// promise that on Windows.
class InterruptClock final : public runtime::Clock
{
public:
    enum class Source {
        // QueryInterruptTimePrecise, Windows 10 and later: 100 ns units.
        InterruptTimePrecise,
        // RefinedTickCount, on every system.
        RefinedTickCount,
    };

    // The finest source the system has.
    InterruptClock();
    // That source, or nothing where the system lacks it.
    [[nodiscard]] static std::optional<InterruptClock> from(Source source);

    [[nodiscard]] runtime::SteadyTime now() const override;
    [[nodiscard]] Source source() const { return m_source; }

private:
    using Query = void(__stdcall *)(unsigned long long *);

    InterruptClock(Source source, Query query);

    Source m_source;
    Query m_query;
    mutable RefinedTickCount m_ticks;
};

} // namespace win32
