#pragma once

#include <string>
#include <vector>

namespace window {

// What a menu item asks the window to do. Items of one command that differ by a value (a class, a
// preset) carry it in MenuChoice::value.
enum class Command {
    FullScreen,
    // Sets the fields; value: the time in seconds.
    Preset,
    AddMinute,
    // value: the lead time in seconds, 0 for none.
    WarningLead,
    Overtime,
    // value: an AlarmSound.
    AlarmSound,
    // value: the index of the class among the recent ones.
    SwitchClass,
    FairRounds,
    // Asks, then starts the class's fair round afresh.
    NewRound,
    History,
    ReadAloud,
    SmallWindow,
    ProgressRing,
    GlobalKeys,
    // value: the index of the screen in the host's list.
    ChooseScreen,
    // 今日缺席…
    Away,
    // value: names a draw gives, 0 for the whole class in order.
    DrawCount,
    // 随机分组…
    Groups,
};

struct MenuChoice
{
    Command command;
    int value = 0;

    friend bool operator==(const MenuChoice &, const MenuChoice &) = default;
};

// One entry of the window's menu as the front ends show it: the background menu, the Windows system
// menu, the page's menu. Built by the logic each time the menu opens, so it always shows the state.
struct MenuItem
{
    enum class Kind {
        Action,
        // Shows a tick when checked.
        Toggle,
        // One of a group, marked when checked.
        Option,
        Submenu,
        Separator,
    };

    Kind kind = Kind::Action;
    std::string text;
    // The key that does the same, shown beside the text ("F11"); empty: none.
    std::string shortcut;
    MenuChoice choice {Command::FullScreen};
    bool checked = false;
    bool enabled = true;
    // A submenu's items.
    std::vector<MenuItem> items;
};

// The text a host shows for an item in a native menu: the key after a tab, as Qt and Windows align it.
[[nodiscard]] inline std::string menuLabel(const MenuItem &item)
{
    return item.shortcut.empty() ? item.text : item.text + "\t" + item.shortcut;
}

} // namespace window
