#pragma once

#include "window/menu.h"
#include "window/texts.h"

#include <array>
#include <span>
#include <string_view>

namespace window {

// How a setting's value is kept: a line "key=value" in the settings document.
enum class SettingType {
    // "1" or "0".
    Flag,
    // A whole number, one of the options' values.
    Number,
    // One of the options' stored names.
    Name,
    // Any one line, read by the feature that owns it.
    Text,
};

// One value a setting offers in its menu: the value the logic uses, as stored (for a Name), and as shown.
struct SettingOption
{
    int value;
    std::string_view stored;
    std::string_view text;
};

// A setting a teacher changes, declared once: reading, writing, its menu item and check marks all come
// from here. A stored value that cannot be read gives the fallback; a setting never changed is never
// written.
struct SettingSpec
{
    std::string_view key;
    SettingType type;
    int fallback = 0;
    // The menu item's text, or its submenu's; empty where the setting has no item of its own.
    std::string_view menuText;
    std::span<const SettingOption> options;
};

// What the time's end sounds like.
enum class AlarmSound {
    // The system's beep, as always.
    System,
    Bell,
    Drum,
    Silent,
};

namespace setting {

inline constexpr std::array<SettingOption, 5> kWarningLeads {{
    {0, "0", kWarningOffText},
    {30, "30", "30 秒"},
    {60, "60", "1 分钟"},
    {120, "120", "2 分钟"},
    {300, "300", "5 分钟"},
}};
inline constexpr std::array<SettingOption, 4> kAlarmSounds {{
    {static_cast<int>(AlarmSound::System), "system", "系统提示音"},
    {static_cast<int>(AlarmSound::Bell), "bell", "铃声"},
    {static_cast<int>(AlarmSound::Drum), "drum", "鼓声"},
    {static_cast<int>(AlarmSound::Silent), "silent", "静音"},
}};

inline constexpr std::array<SettingOption, 6> kDrawCounts {{
    {1, "1", "1 人"},
    {2, "2", "2 人"},
    {3, "3", "3 人"},
    {4, "4", "4 人"},
    {5, "5", "5 人"},
    {0, "0", kWholeClassText},
}};

// The table: every remembered setting of the window. Per-class settings live in the class records.
// The warning's lead time in seconds; 0: none.
inline constexpr SettingSpec kWarningLead {
    "warningLead", SettingType::Number, 0, kWarningMenuText, kWarningLeads};
inline constexpr SettingSpec kOvertime {"overtime", SettingType::Flag, 0, kOvertimeMenuText, {}};
inline constexpr SettingSpec kAlarmSound {
    "alarmSound", SettingType::Name, static_cast<int>(AlarmSound::System), kAlarmSoundMenuText, kAlarmSounds};
// How many names a draw gives; 0: the whole class in a random order.
inline constexpr SettingSpec kDrawCount {"drawCount", SettingType::Number, 1, kDrawCountMenuText, kDrawCounts};
// How 随机分组 makes its groups: "size,4" (pupils a group) or "count,6" (groups).
inline constexpr SettingSpec kGrouping {"grouping", SettingType::Text, 0, {}, {}};
// The countdown also shown as a shrinking disc.
inline constexpr SettingSpec kProgressRing {"progressRing", SettingType::Flag, 0, kProgressRingMenuText, {}};
// Ctrl+Alt keys that work over the slides.
inline constexpr SettingSpec kGlobalKeys {"globalKeys", SettingType::Flag, 0, kGlobalKeysMenuText, {}};
// The screen chosen, one key a set of screens: "screen.DP-1+HDMI-1=HDMI-1".
inline constexpr SettingSpec kScreenChoice {"screen", SettingType::Text, 0, {}, {}};
// The screen the small window stood on last, one key a set of screens: "smallScreen.DP-1+HDMI-1=DP-1".
inline constexpr SettingSpec kSmallScreenChoice {"smallScreen", SettingType::Text, 0, {}, {}};
// The times started last, newest first ("750,300").
inline constexpr SettingSpec kRecentTimes {"recentTimes", SettingType::Text, 0, {}, {}};
inline constexpr SettingSpec kReadAloud {"readAloud", SettingType::Flag, 0, kReadAloudMenuText, {}};
// The small window's place, one key a screen size: "smallWindow.1920x1040=100,700".
inline constexpr SettingSpec kSmallWindowPlace {"smallWindow", SettingType::Text, 0, {}, {}};

} // namespace setting

class Settings;

// Whether VALUE is one of the setting's options.
[[nodiscard]] constexpr bool Offers(const SettingSpec &spec, int value)
{
    for (const SettingOption &option : spec.options) {
        if (option.value == value) {
            return true;
        }
    }
    return false;
}

// A toggle item for a Flag setting, checked as the setting holds it.
[[nodiscard]] MenuItem SettingToggle(const Settings &settings, const SettingSpec &spec, Command command);
// A submenu of the setting's options, the one it holds marked.
[[nodiscard]] MenuItem SettingChoices(const Settings &settings, const SettingSpec &spec, Command command);

} // namespace window
