#pragma once

#include <string>
#include <string_view>

namespace countdown {

inline constexpr int kTopHours = 23;
inline constexpr int kTopMinutes = 59;
inline constexpr int kTopSeconds = 59;

// Rewrites a time field's text into a whole number from 0 to topValue in plain decimal digits.
// Whatever was typed (letters, blanks, fractions, signs, exponents, huge values) ends in that form.
[[nodiscard]] std::string NormalizeTimeField(std::string_view text, int topValue);

// The field's text in normal form, moved by delta and kept inside 0 to topValue (no wrapping): the mouse
// wheel and the arrow keys set a time without typing.
[[nodiscard]] std::string StepTimeField(std::string_view text, int topValue, int delta);

} // namespace countdown
