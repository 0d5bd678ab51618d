#pragma once

#include "roster.h"

#include <optional>
#include <string_view>

namespace lots {

// The roster index a random value v (0 <= v < 1) picks: floor(v * studentCount), 0 for an empty roster.
[[nodiscard]] int RollIndex(float v, int studentCount);

// One step of the rolling display: the index of the name to show, or nothing when the pick has already
// been drawn (the display then keeps what it shows). Picks among all entries, drawn or not.
[[nodiscard]] std::optional<int> RollTick(const Roster &roster, float v);

// Ends a draw: every entry whose text equals the name shown is drawn. The winner is a text, not an index.
void SettleDraw(Roster &roster, std::string_view shown);

// Every entry may be drawn again.
void ResetDraw(Roster &roster);

} // namespace lots
