#pragma once

#include "window/host.h"

#include <windows.h>

#include <string>

namespace win32 {

// The user's short date and time formats, joined by one blank.
[[nodiscard]] std::string dateTimeText(const SYSTEMTIME &when);
// Now, on the local wall clock.
[[nodiscard]] window::ClockReading readLocalClock();

} // namespace win32
