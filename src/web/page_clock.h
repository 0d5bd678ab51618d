#pragma once

#include "runtime/clock.h"

namespace webfront {

// performance.now(): monotonic, never set back, and the clock a test's fake time moves.
class PageClock final : public runtime::Clock
{
public:
    [[nodiscard]] runtime::SteadyTime now() const override;
};

} // namespace webfront
