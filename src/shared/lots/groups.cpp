#include "groups.h"

#include <algorithm>

namespace lots {

std::vector<int> GroupSizesByCount(int pupils, int count)
{
    if (pupils <= 0) {
        return {};
    }
    count = std::clamp(count, 1, pupils);
    std::vector<int> sizes(static_cast<std::size_t>(count), pupils / count);
    for (int i = 0; i < pupils % count; ++i) {
        ++sizes[static_cast<std::size_t>(i)];
    }
    return sizes;
}

std::vector<int> GroupSizesBySize(int pupils, int size)
{
    if (pupils <= 0) {
        return {};
    }
    size = std::max(size, 1);
    // As few groups as hold everyone at SIZE; the sizes then even out below it.
    return GroupSizesByCount(pupils, (pupils + size - 1) / size);
}

} // namespace lots
