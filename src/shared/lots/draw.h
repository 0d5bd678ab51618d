#pragma once

#include "roster.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lots {

// The roster index a random value v (0 <= v < 1) picks: floor(v * studentCount), 0 for an empty roster.
[[nodiscard]] int RollIndex(float v, int studentCount);

// One step of the rolling display: the index of the name to show, or nothing when the pick has already
// been drawn or is away (the display then keeps what it shows). Picks among all entries, drawn or not.
[[nodiscard]] std::optional<int> RollTick(const Roster &roster, float v);

// Marks every entry whose text equals the name as drawn. The winner is a text, not an index.
void MarkDrawn(Roster &roster, std::string_view name);

// Ends a draw on the name shown when it may still be drawn (not drawn, not away). Otherwise (the roll never
// landed on one) the winner is picked with v uniformly among the entries that may still be drawn, so a draw
// never ends on a name already out. Every entry with the winner's text is marked. Nothing: no name is left.
[[nodiscard]] std::optional<std::string> SettleDraw(Roster &roster, std::string_view shown, float v);

// Every name may be drawn again; blank lines stay out.
void ResetDraw(Roster &roster);

// Whether the roster holds a single name that can be drawn at all.
[[nodiscard]] bool HasNames(const Roster &roster);

// Whether a name may still be drawn before the next reset.
[[nodiscard]] bool HasUndrawn(const Roster &roster);

// Whether the entry may be drawn now: not drawn yet, and not away.
[[nodiscard]] bool IsDrawable(const Roster &roster, int index);
// How many different names may be drawn now.
[[nodiscard]] int DrawableNames(const Roster &roster);
// Marks every entry whose text is one of the names away, and clears the others' marks.
void MarkAway(Roster &roster, const std::vector<std::string> &names);
// The names present (not away, not blank), each once, in the list's order.
[[nodiscard]] std::vector<std::string> PresentNames(const Roster &roster);

} // namespace lots
