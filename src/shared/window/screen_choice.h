#pragma once

#include "window/host.h"
#include "window/menu.h"
#include "window/settings.h"

#include <optional>
#include <string>
#include <vector>

namespace window {

// Each screen's name as the menu shows it and the settings keep it: the system's, numbered where two
// screens have the same one (separate X screens each call theirs "screen").
[[nodiscard]] std::vector<std::string> ScreenNames(const std::vector<ScreenInfo> &screens);
// The settings key under which the screen chosen is kept for this set of screens, whatever their order.
[[nodiscard]] std::string ScreenSetKey(
    std::vector<std::string> names, const SettingSpec &spec = setting::kScreenChoice);

// Which screen the window stands on where there are several: the projector for the class, the laptop for
// the rest. The teacher's choice is remembered for each set of screens, and taken again when that set is
// there; a screen unplugged brings the window back to one that is.
class ScreenChoice
{
public:
    // depends on: the host (its screens, moving the window), the settings (the choices).
    ScreenChoice(Host &host, Settings &settings);

    // The window is ready: onto the screen chosen for these screens, if there is one.
    void start();
    // Screens came or went.
    void screensChanged();
    // VALUE: the index of the screen in the host's list.
    void choose(int index);
    // The small window is about to give way to the full one: the screen it stands on is remembered.
    void smallClosing();
    // The small window shows: onto the screen it stood on last with these screens.
    void smallOpened();
    // 全屏显示 as it is, or, with more than one screen, a submenu of it and the screens.
    [[nodiscard]] MenuItem menuItem(MenuItem fullScreen) const;

private:
    // The index of the screen chosen for these screens, if it is one of them.
    [[nodiscard]] std::optional<std::size_t> remembered(
        const std::vector<ScreenInfo> &screens, const SettingSpec &spec = setting::kScreenChoice) const;

    Host &m_host;
    Settings &m_settings;
};

} // namespace window
