#pragma once

#include <string>
#include <vector>

namespace lots {

// The sizes of the groups PUPILS make: groups of SIZE (as many as that needs), or COUNT groups, sizes
// differing by at most one, the larger first (10 in groups of 4: 4, 3, 3). Nobody: no groups. A size
// below 1 is 1; never more groups than pupils.
[[nodiscard]] std::vector<int> GroupSizesBySize(int pupils, int size);
[[nodiscard]] std::vector<int> GroupSizesByCount(int pupils, int count);

// Shuffles a copy of NAMES with the random values (each 0 <= v < 1, asked one a name) and deals them into
// groups of the sizes, in order.
template<typename NextValue>
[[nodiscard]] std::vector<std::vector<std::string>> MakeGroups(
    std::vector<std::string> names, const std::vector<int> &sizes, NextValue next);

// Shuffles a copy of NAMES: a random order (Fisher-Yates with the random values).
template<typename NextValue>
[[nodiscard]] std::vector<std::string> Shuffled(std::vector<std::string> names, NextValue next)
{
    for (std::size_t i = names.size(); i > 1; --i) {
        auto pick = static_cast<std::size_t>(static_cast<double>(next()) * static_cast<double>(i));
        pick = pick < i ? pick : i - 1;
        std::swap(names[i - 1], names[pick]);
    }
    return names;
}

template<typename NextValue>
std::vector<std::vector<std::string>> MakeGroups(
    std::vector<std::string> names, const std::vector<int> &sizes, NextValue next)
{
    names = Shuffled(std::move(names), next);
    std::vector<std::vector<std::string>> groups;
    std::size_t at = 0;
    for (const int size : sizes) {
        auto &group = groups.emplace_back();
        for (int i = 0; i < size && at < names.size(); ++i) {
            group.push_back(std::move(names[at++]));
        }
    }
    return groups;
}

} // namespace lots
