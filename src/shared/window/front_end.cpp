/*
 * Finds the class list among dropped items in two passes, files before folders: a folder followed
 * by a file gives index 1.
 */
#include "front_end.h"

#include <algorithm>

namespace window {

std::optional<std::size_t> ListAmongDropped(std::span<const DroppedKind> dropped)
{
    for (const DroppedKind kind : {DroppedKind::File, DroppedKind::Folder}) {
        if (const auto found = std::find(dropped.begin(), dropped.end(), kind); found != dropped.end()) {
            return static_cast<std::size_t>(found - dropped.begin());
        }
    }
    return std::nullopt;
}

} // namespace window
