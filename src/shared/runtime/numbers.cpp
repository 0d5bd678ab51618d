/*
 * Converts between text and double without depending on a locale. Reading comes in two forms: one
 * finds the number at the start of freely typed text, the other reads back text in the form the
 * writer here produces. Both pass an unsigned text to one low-level parser and apply the sign
 * themselves. That parser and its writing counterpart wrap from_chars and to_chars, or rebuild
 * them on strtod and snprintf where the library lacks them for double, so the code above them is
 * the same on every build.
 */
#include "numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#if defined(__EMSCRIPTEN__) || defined(OSTREVANE_NUMBERS_STRTOD)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace runtime {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// from_chars leaves the value alone when it is out of range: tell overflow from underflow by the decimal
// exponent of the first significant digit.
double outOfRange(std::string_view mantissa, std::size_t integerDigits, long long exponent, bool negative)
{
    // Starts at the power of ten of the first written digit and drops by one per leading zero.
    // "12e400" gives 1 + 400, so infinity; "0.001e-400" gives -3 - 400, so zero.
    long long firstDigitExponent = static_cast<long long>(integerDigits) - 1;
    for (const char c : mantissa) {
        if (c == '.') {
            continue;
        }
        if (c != '0') {
            break;
        }
        --firstDigitExponent;
    }
    const double result = firstDigitExponent + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -result : result;
}

// Emscripten's libc++ has no from_chars or to_chars for double: strtod and snprintf, which reads the same
// numbers in the "C" locale that a WebAssembly program never leaves, given only the prefix from_chars would
// read.
#if defined(__EMSCRIPTEN__) || defined(OSTREVANE_NUMBERS_STRTOD)
std::from_chars_result parseDouble(const char *first, const char *last, double &value)
{
    // end marks how much of the text belongs to the number; it only moves past characters that
    // from_chars would also take.
    const char *end = first;
    const auto digits = [&end, last] {
        const char *start = end;
        while (end != last && isDigit(*end)) {
            ++end;
        }
        return end != start;
    };
    bool mantissa = digits();
    if (end != last && *end == '.') {
        ++end;
        // digits() stands first so that it always runs and moves end past the fraction; the other
        // way round, "1.5" would stop after the point.
        mantissa = digits() || mantissa;
    }
    if (!mantissa) {
        // "inf", "infinity" and "nan", as NumberToText writes them; strtod reads the same words.
        end = first;
        const std::string_view word(first, static_cast<std::size_t>(last - first));
        const auto startsWith = [word](std::string_view lower) {
            // Only the text's letters are lowered, so the words passed in must be lower case.
            return word.size() >= lower.size()
                && std::equal(lower.begin(), lower.end(), word.begin(),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : b); });
        };
        if (!startsWith("inf") && !startsWith("nan")) {
            return {first, std::errc::invalid_argument};
        }
        end = first + (startsWith("infinity") ? 8 : 3);
    } else if (end != last && (*end == 'e' || *end == 'E')) {
        // An exponent counts only with at least one digit. For "2e" or "2e+" the end goes back to
        // the mark and the number is 2.
        const char *mark = end;
        ++end;
        if (end != last && (*end == '+' || *end == '-')) {
            ++end;
        }
        if (!digits()) {
            end = mark;
        }
    }
    // strtod needs a terminating zero, which the range passed in need not have, and the copy also
    // keeps it from reading beyond the chosen prefix.
    const std::string number(first, end);
    // strtod sets errno on a range error but never clears it, so an older ERANGE would be mistaken
    // for one from this call.
    errno = 0;
    const double parsed = std::strtod(number.c_str(), nullptr);
    // Like from_chars: out of range only when the value was lost, not for a subnormal one.
    if (errno == ERANGE && (parsed == 0.0 || std::isinf(parsed))) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc {}};
}

// The shortest text that reads back as the value, as to_chars writes it: in plain digits for a whole
// number, else as %g writes it.
std::to_chars_result writeDouble(char *first, char *last, double value, std::chars_format format)
{
    std::string text;
    if (std::isnan(value)) {
        text = "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        std::array<char, 64> digits {};
        int precision = 1;
        // Tries 1, 2, 3 and more significant digits until the text reads back as the same value:
        // 0.1 stops at one digit. 17 digits are enough for any double, so that precision needs no
        // test.
        for (; precision < 17; ++precision) {
            std::snprintf(digits.data(), digits.size(), "%.*e", precision - 1, value);
            if (std::strtod(digits.data(), nullptr) == value) {
                break;
            }
        }
        if (format == std::chars_format::fixed) {
            // d.ddde+X: the digits, then zeros up to the units.
            std::snprintf(digits.data(), digits.size(), "%.*e", precision - 1, value);
            const std::string_view written(digits.data());
            const auto e = written.find('e');
            const int exponent = std::atoi(digits.data() + e + 1);
            for (const char c : written.substr(0, e)) {
                if (c != '.') {
                    text += c;
                }
            }
            // The length the whole number must have, counting a minus sign. For -1500 the text is
            // "-1.5e+03": the digits "-15", exponent 3 and the sign give 5, so two zeros are
            // added. NumberToText asks for the fixed form only for whole values, so no decimal
            // point is ever needed.
            const int wanted = exponent + 1 + (value < 0 ? 1 : 0);
            if (static_cast<int>(text.size()) < wanted) {
                text.append(static_cast<std::size_t>(wanted) - text.size(), '0');
            }
        } else {
            std::snprintf(digits.data(), digits.size(), "%.*g", precision, value);
            text = digits.data();
        }
    }
    if (text.size() > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    return {std::copy(text.begin(), text.end(), first), std::errc {}};
}
#else
std::from_chars_result parseDouble(const char *first, const char *last, double &value)
{
    return std::from_chars(first, last, value);
}

std::to_chars_result writeDouble(char *first, char *last, double value, std::chars_format format)
{
    return std::to_chars(first, last, value, format);
}
#endif

} // namespace

// Measures the number by hand before parsing: blanks, a sign, digits with an optional fraction,
// then an exponent. Whatever follows is ignored, so " +12.5abc" gives 12.5, and text without a
// number gives 0.
double LeadingNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    const std::size_t integerDigits = pos - start;
    std::size_t fractionDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t end = pos + 1;
        while (end < text.size() && isDigit(text[end])) {
            ++end;
        }
        fractionDigits = end - pos - 1;
        // A point is taken with digits on either side, as in "5." or ".5", but not alone.
        if (integerDigits + fractionDigits > 0) {
            pos = end;
        }
    }
    // Leaves before the parser is called, so words such as "inf" or "nan" count as no number here,
    // although the parser would accept them.
    if (integerDigits + fractionDigits == 0) {
        return 0.0;
    }
    const std::string_view mantissa = text.substr(start, pos - start);

    long long exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t end = pos + 1;
        bool negativeExponent = false;
        if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
            negativeExponent = text[end] == '-';
            ++end;
        }
        // Without a digit after the e and its sign, pos stays before the e, and "3e+" reads as 3.
        if (end < text.size() && isDigit(text[end])) {
            constexpr long long kSaturated = 1'000'000'000;
            while (end < text.size() && isDigit(text[end])) {
                // Stops growing at the cap, since a long run of typed digits would overflow the
                // integer. The value serves only to tell overflow from underflow; the parser reads
                // the exponent from the text itself.
                exponent = std::min(kSaturated, exponent * 10 + (text[end] - '0'));
                ++end;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            pos = end;
        }
    }

    // The sign is left out because from_chars does not accept a leading plus.
    const std::string_view number = text.substr(start, pos - start);
    double value = 0.0;
    const auto [end, error] = parseDouble(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        return outOfRange(mantissa, integerDigits, exponent, negative);
    }
    (void)end;
    return negative ? -value : value;
}

// Unlike LeadingNumber, it skips no blanks, takes no plus sign and accepts "inf" and "nan", so a
// caller may get a value that is not finite. Text that does not start with a number gives 0, and
// so does one out of range; characters after the number are ignored.
double ToNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = parseDouble(text.data(), text.data() + text.size(), value);
    if (error != std::errc {}) {
        return 0.0;
    }
    (void)end;
    return negative ? -value : value;
}

double Floor(double value)
{
    return std::floor(value);
}

std::string NumberToText(double value)
{
    if (value == 0.0) {
        return "0"; // also for -0.0, which would otherwise read as "-0"
    }
    // Large enough for every finite double in fixed notation.
    std::array<char, 400> buffer {};
    // Whole numbers are written out in full, because the general form may turn 100000 into
    // "1e+05". Infinity equals its own floor, so the finite check is what sends it to the general
    // form.
    const auto format = std::isfinite(value) && value == std::floor(value) ? std::chars_format::fixed
                                                                           : std::chars_format::general;
    const auto [end, error] = writeDouble(buffer.data(), buffer.data() + buffer.size(), value, format);
    (void)error;
    return std::string(buffer.data(), end);
}

} // namespace runtime
