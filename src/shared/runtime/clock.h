#pragma once

#include <chrono>

namespace runtime {

// The monotonic clock every period is measured on. Injected so that tests can move time by hand.
using SteadyTime = std::chrono::steady_clock::time_point;

class Clock
{
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual SteadyTime now() const = 0;
};

class SteadyClock final : public Clock
{
public:
    [[nodiscard]] SteadyTime now() const override { return std::chrono::steady_clock::now(); }
};

// A clock that moves only when told to: exact and instant tests of everything timed.
class ManualClock final : public Clock
{
public:
    [[nodiscard]] SteadyTime now() const override { return m_now; }
    void advance(std::chrono::steady_clock::duration by) { m_now += by; }

private:
    SteadyTime m_now {std::chrono::hours(1)};
};

} // namespace runtime
