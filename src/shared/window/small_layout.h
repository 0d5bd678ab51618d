#pragma once

#include "window/layout.h"

#include <algorithm>
#include <array>
#include <string_view>

// The small window that stays over a slide show: its controls in twips, as the full window's table.
namespace window {

enum class SmallLabel {
    // The time left, h:mm:ss, in the fields' colours.
    Time,
    // The last drawn name, rolling during a draw, as Label2 shows it.
    Name,
};

enum class SmallButton {
    StartStop,
    Draw,
    // Back to the full window.
    Back,
};

// About a quarter of the full window's width: enough for the time in big digits and three buttons.
inline constexpr int kSmallClientWidth = 3600;
inline constexpr int kSmallClientHeight = 1875;

inline constexpr FontSpec kSmallButtonFont {"隶书", 10.5, true};

// Labels first, then the buttons from left to right; ids follow the full window's, for the Windows test
// driver. The name keeps Label2's face, so that the same measuring serves both.
inline constexpr std::array<ControlSpec, 5> kSmallControls {{
    {"smallTime", ControlKind::Label, "0:05:00", {75, 60, 3450, 720}, {"黑体", 27, true}, 1301},
    {"smallName", ControlKind::Label, "", {75, 840, 3450, 480}, {"宋体", 18, false}, 1302, 10.5},
    {"smallStartStop", ControlKind::Button, "开始/停止", {75, 1395, 1110, 405}, kSmallButtonFont, 1311},
    {"smallDraw", ControlKind::Button, "抽签", {1245, 1395, 1110, 405}, kSmallButtonFont, 1312},
    {"smallBack", ControlKind::Button, "返回", {2415, 1395, 1110, 405}, kSmallButtonFont, 1313},
}};

[[nodiscard]] constexpr const ControlSpec &smallControl(SmallLabel label)
{
    return kSmallControls[static_cast<std::size_t>(label)];
}

[[nodiscard]] constexpr const ControlSpec &smallControl(SmallButton button)
{
    return kSmallControls[2 + static_cast<std::size_t>(button)];
}

// A rectangle on the desktop, in the units the host places windows in.
struct ScreenRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ScreenPoint
{
    int left = 0;
    int top = 0;

    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// Where the small window may go: the work area of the screen that holds the shown window, and the small
// window's outer size, in the same units.
struct SmallWindowRoom
{
    ScreenRect screen;
    int width = 0;
    int height = 0;
};

// The gap to the screen's edges where the small window first appears: the top right corner, where slides
// rarely put anything.
inline constexpr int kSmallWindowMargin = 16;

// The small window's place on the screen: where it was on this screen (relative to the screen's corner),
// else the top right corner; always wholly on the screen where it fits.
[[nodiscard]] constexpr ScreenPoint SmallWindowPlace(
    const SmallWindowRoom &room, const ScreenPoint *remembered)
{
    const ScreenRect &screen = room.screen;
    ScreenPoint at = remembered != nullptr
        ? *remembered
        : ScreenPoint {screen.width - room.width - kSmallWindowMargin, kSmallWindowMargin};
    at.left = std::max(0, std::min(at.left, screen.width - room.width));
    at.top = std::max(0, std::min(at.top, screen.height - room.height));
    return {screen.left + at.left, screen.top + at.top};
}

} // namespace window
