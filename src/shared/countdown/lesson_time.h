#pragma once

#include "countdown/countdown_run.h"
#include "countdown/time_fields.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace countdown {

// The largest time the fields hold: 23:59:59.
inline constexpr int kLargestSeconds = (kTopHours * 60 + kTopMinutes) * 60 + kTopSeconds;

// The preset lengths of a lesson's parts, in minutes.
inline constexpr std::array<int, 10> kPresetMinutes {1, 2, 3, 5, 10, 15, 20, 30, 40, 45};
// How many of the times last started the presets offer.
inline constexpr std::size_t kRecentTimes = 5;
// "加一分钟" adds this much.
inline constexpr int kAddedSeconds = 60;

// The time the fields show, in seconds; the fields are in normal form.
[[nodiscard]] int TotalSeconds(const Time &time);
// The fields' texts for a number of seconds, kept inside 0 to kLargestSeconds.
[[nodiscard]] Time TimeOf(int seconds);
// One more minute, never past the largest time.
[[nodiscard]] Time AddMinute(const Time &time);
// "3 分钟" for a preset; "0:12:30" for any other time.
[[nodiscard]] std::string PresetText(int minutes);
[[nodiscard]] std::string ClockText(int seconds);

// The times started last, newest first: this one put in front, no time twice, at most kRecentTimes.
[[nodiscard]] std::vector<int> WithRecent(std::vector<int> recent, int seconds);
// Read from and written to one line of the settings: "750,300"; what cannot be read is left out.
[[nodiscard]] std::vector<int> ParseRecent(std::string_view text);
[[nodiscard]] std::string FormatRecent(const std::vector<int> &recent);

// After the time is up the fields count up the time over: one second more, stopping at the largest.
[[nodiscard]] Time OvertimeTick(const Time &time);

} // namespace countdown
