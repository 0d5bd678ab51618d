#pragma once

#include "host.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace window {

// The clock line's forms, longest first: the system's formats, then a 24-hour time, then an ISO date,
// last in Latin digits where the font has no narrow glyphs for the locale's.
inline constexpr std::array<ClockForm, 4> kClockForms {{
    {DateForm::Locale, TimeForm::Locale, false},
    {DateForm::Locale, TimeForm::Numeric, false},
    {DateForm::Iso, TimeForm::Numeric, false},
    {DateForm::Iso, TimeForm::Numeric, true},
}};

using FormatClock = std::function<std::string(const WallTime &when, ClockForm form)>;
using MeasureLine = std::function<int(std::string_view text)>;

// The first form in which every text of the year fits the width: each month (its name or one or two
// digits) at both halves of the day. The choice then holds as the clock runs; the last form is taken
// when none fits.
[[nodiscard]] ClockForm ChooseClockForm(
    int year, int width, const FormatClock &format, const MeasureLine &measure);

} // namespace window
