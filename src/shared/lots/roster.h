#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace lots {

// Slots 0 to 1000: a class list may have up to 1001 lines.
inline constexpr int kRosterSlots = 1001;

// The class list: one entry per line of the file, in file order, and whether each may still be drawn.
// Entries are UTF-8 texts, compared exactly.
struct Roster
{
    std::array<std::string, kRosterSlots> studentName;
    std::array<bool, kRosterSlots> notDrawn {};
    // Away today: never drawn, whatever notDrawn says, until the mark is taken off.
    std::array<bool, kRosterSlots> away {};
    int studentCount = 0;
};

enum class LoadStatus {
    Loaded,
    TooManyLines,
};

struct LoadResult
{
    LoadStatus status = LoadStatus::Loaded;
    Roster roster;
};

// A line that is empty or holds only white space (ASCII blanks and tabs, no-break and ideographic
// spaces): nothing a class could see as a winner, so it is never drawn. It still counts as a line.
[[nodiscard]] bool IsBlankName(std::string_view name);

// Splits the decoded class list into entries: CR LF, LF and a lone CR each end a line; nothing is
// trimmed, a blank line is an empty entry, a last line without a line end is an entry, and a line end at
// the very end adds none. Reading stops at the first line past the last slot. Blank lines may not be
// drawn; every other entry may.
[[nodiscard]] LoadResult LoadRoster(std::string_view text);

// The roster of names already read (at most kRosterSlots of them; any more are left out), blank ones
// never drawn.
[[nodiscard]] Roster RosterFromNames(const std::vector<std::string> &names);

} // namespace lots
