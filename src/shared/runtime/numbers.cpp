#include "numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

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

} // namespace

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
        if (integerDigits + fractionDigits > 0) {
            pos = end;
        }
    }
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
        if (end < text.size() && isDigit(text[end])) {
            constexpr long long kSaturated = 1'000'000'000;
            while (end < text.size() && isDigit(text[end])) {
                exponent = std::min(kSaturated, exponent * 10 + (text[end] - '0'));
                ++end;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            pos = end;
        }
    }

    const std::string_view number = text.substr(start, pos - start);
    double value = 0.0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        return outOfRange(mantissa, integerDigits, exponent, negative);
    }
    (void)end;
    return negative ? -value : value;
}

double ToNumber(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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
    const auto format = std::isfinite(value) && value == std::floor(value) ? std::chars_format::fixed
                                                                           : std::chars_format::general;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format);
    (void)error;
    return std::string(buffer.data(), end);
}

} // namespace runtime
