#pragma once

#include <string>
#include <string_view>

// Reading numbers from text and writing them back: the only arithmetic the time fields know.
namespace runtime {

// The number at the start of the text after leading blanks and tabs: an optional sign, digits with an
// optional fraction after a period, an optional exponent. Anything else ends the number; no number is 0.
// A value too large for a double reads as an infinity of its sign.
[[nodiscard]] double LeadingNumber(std::string_view text);

// The value of a text written in plain decimal digits or by NumberToText.
[[nodiscard]] double ToNumber(std::string_view text);

// The greatest whole number not above the value: -0.5 gives -1.
[[nodiscard]] double Floor(double value);

// Whole numbers in plain decimal digits, "-" before a negative, no leading zeros, no decimal point;
// negative zero is written "0". Infinities are written "inf" and "-inf", which ToNumber reads back.
[[nodiscard]] std::string NumberToText(double value);

} // namespace runtime
