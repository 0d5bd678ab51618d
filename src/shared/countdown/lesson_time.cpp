/*
 * Does the arithmetic on lesson times by turning the three field texts into one count of seconds,
 * changing that, and splitting it into fields again. Both directions clamp to the range the fields
 * can show, so the steps built on them cannot leave it. The list of recent times is kept as plain
 * seconds and travels to and from a comma-separated line.
 */
#include "lesson_time.h"

#include "runtime/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace countdown {

int TotalSeconds(const Time &time)
{
    using runtime::ToNumber;
    const double total = (ToNumber(time.h) * 60 + ToNumber(time.m)) * 60 + ToNumber(time.s);
    // Infinity becomes the largest time; NaN and minus infinity fail the comparison and become 0.
    if (!std::isfinite(total)) {
        return total > 0 ? kLargestSeconds : 0;
    }
    // Clamped while still a double, because converting a double that does not fit an int is
    // undefined. A fraction of a second is cut off.
    return static_cast<int>(std::clamp(total, 0.0, double(kLargestSeconds)));
}

Time TimeOf(int seconds)
{
    const int total = std::clamp(seconds, 0, kLargestSeconds);
    return {std::to_string(total / 3600), std::to_string(total / 60 % 60), std::to_string(total % 60)};
}

Time AddMinute(const Time &time)
{
    // Capped before the addition: 23:59:30 is 86370 seconds, lowered to 86339, and adding 60 gives
    // exactly 86399.
    return TimeOf(std::min(TotalSeconds(time), kLargestSeconds - kAddedSeconds) + kAddedSeconds);
}

std::string PresetText(int minutes)
{
    return std::to_string(minutes) + " 分钟";
}

std::string ClockText(int seconds)
{
    const Time time = TimeOf(seconds);
    std::string text = time.h;
    for (const std::string *field : {&time.m, &time.s}) {
        // Pads minutes and seconds to two digits but leaves the hours as they are: 65 seconds
        // gives "0:01:05".
        text += field->size() < 2 ? ":0" : ":";
        text += *field;
    }
    return text;
}

std::vector<int> WithRecent(std::vector<int> recent, int seconds)
{
    // Removing the old occurrence first moves a repeated time to the front instead of listing it
    // twice, and costs no other time its place.
    std::erase(recent, seconds);
    recent.insert(recent.begin(), seconds);
    if (recent.size() > kRecentTimes) {
        recent.resize(kRecentTimes);
    }
    return recent;
}

std::vector<int> ParseRecent(std::string_view text)
{
    std::vector<int> recent;
    while (!text.empty() && recent.size() < kRecentTimes) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view {} : text.substr(comma + 1);
        int seconds = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), seconds);
        // The number must fill the whole item, so "12x", " 300" and an empty item are dropped. Of
        // equal times the first, which is the newest, stays.
        if (error == std::errc() && end == item.data() + item.size() && seconds > 0
            && seconds <= kLargestSeconds
            && std::find(recent.begin(), recent.end(), seconds) == recent.end()) {
            recent.push_back(seconds);
        }
    }
    return recent;
}

std::string FormatRecent(const std::vector<int> &recent)
{
    std::string text;
    for (const int seconds : recent) {
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(seconds);
    }
    return text;
}

Time OvertimeTick(const Time &time)
{
    return TimeOf(TotalSeconds(time) + 1);
}

} // namespace countdown
