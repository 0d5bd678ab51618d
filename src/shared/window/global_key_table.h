#pragma once

#include <array>
#include <string_view>

namespace window {

// What a global key does: the same as the button or key of the window it stands for.
enum class GlobalKey {
    StartStop,
    Draw,
    AddMinute,
    SmallWindow,
};

// A global key: Ctrl+Alt and the key that types this character on a US layout (a letter in lower case).
struct GlobalKeyBinding
{
    GlobalKey key;
    char character;
    std::string_view text;
};

// In GlobalKey's order.
inline constexpr std::array<GlobalKeyBinding, 4> kGlobalKeys {{
    {GlobalKey::StartStop, 's', "Ctrl+Alt+S"},
    {GlobalKey::Draw, 'd', "Ctrl+Alt+D"},
    {GlobalKey::AddMinute, '=', "Ctrl+Alt+="},
    {GlobalKey::SmallWindow, 'm', "Ctrl+Alt+M"},
}};

} // namespace window
