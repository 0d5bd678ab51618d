#pragma once

#include "runtime/clock.h"

namespace qtfront {

// The monotonic clock that goes on while the machine sleeps (CLOCK_BOOTTIME): a countdown left running
// on a laptop that was closed for five minutes is five minutes further on when it opens.
class BootClock final : public runtime::Clock
{
public:
    [[nodiscard]] runtime::SteadyTime now() const override;
};

} // namespace qtfront
