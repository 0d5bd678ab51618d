#pragma once

#include "window/host.h"

#include <string>

namespace win32 {

// Now, on the local wall clock.
[[nodiscard]] window::WallTime readWallClock();
// The clock line in one of its forms: the user's short date and time formats, an ISO date, a 24-hour
// time. Windows writes Latin digits in every format, so latinDigits changes nothing.
[[nodiscard]] std::string formatClock(const window::WallTime &when, window::ClockForm form);

} // namespace win32
