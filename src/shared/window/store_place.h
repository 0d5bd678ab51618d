#pragma once

#include "window/texts.h"

#include <optional>
#include <string>
#include <string_view>

namespace window {

// A folder of this name beside the program (or the page) holds what it remembers instead of the user's
// own folder: the way for a USB stick, or a PC that restores its disk at every start.
inline constexpr std::string_view kPortableFolderName = "ostrevane-data";

// The folders a host could keep its documents in.
struct StoreCandidates
{
    // The portable folder beside the program, when one is there.
    std::optional<std::string> portable;
    // The user's own folder for the program (it may not exist yet).
    std::string user;
};

struct StorePlace
{
    std::string folder;
    bool portable = false;
};

[[nodiscard]] StorePlace ChooseStorePlace(const StoreCandidates &candidates);

// The user's folder on Linux: $XDG_STATE_HOME/ostrevane when that is an absolute path, else
// ~/.local/state/ostrevane; nothing when neither is known.
[[nodiscard]] std::optional<std::string> XdgStoreFolder(
    const std::optional<std::string> &stateHome, const std::optional<std::string> &home);

// What the prompt says, once, when the memory cannot be used (texts.h); the details go to writeError.

[[nodiscard]] std::string StoreDamagedDetail(
    std::string_view place, std::string_view name, std::string_view asideName);
[[nodiscard]] std::string StoreRefusedDetail(std::string_view place);
[[nodiscard]] std::string StoreUnreadableDetail(std::string_view place, std::string_view name);

} // namespace window
