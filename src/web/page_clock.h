#pragma once

#include "runtime/clock.h"

#include <optional>

namespace webfront {

// performance.now(), moved on by the time the machine slept: monotonic, never set back, and the clock a
// test's fake time moves.
class PageClock final : public runtime::Clock
{
public:
    [[nodiscard]] runtime::SteadyTime now() const override;

private:
    // How far the wall clock may wander from performance.now() without having slept.
    static constexpr double kSleepThresholdMs = 250;
    // Date.now() - performance.now(): at the first reading, and as far as it has grown since.
    mutable std::optional<double> m_firstLead;
    mutable double m_lead = 0;
};

} // namespace webfront
