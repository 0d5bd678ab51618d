/*
 * Picks entries for the rolling display and tracks who has been drawn through the notDrawn flags.
 */
#include "draw.h"

#include <cmath>

namespace lots {

int RollIndex(float v, int studentCount)
{
    // With 25 students, v = 0.5 gives 12.5 and so index 12; v = 1 would give 25, one past the last
    // entry.
    return static_cast<int>(std::floor(v * static_cast<float>(studentCount)));
}

std::optional<int> RollTick(const Roster &roster, float v)
{
    const int r = RollIndex(v, roster.studentCount);
    if (roster.notDrawn.at(r)) {
        return r;
    }
    return std::nullopt;
}

void SettleDraw(Roster &roster, std::string_view shown)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        if (roster.studentName.at(i) == shown) {
            roster.notDrawn.at(i) = false;
        }
    }
}

void ResetDraw(Roster &roster)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        roster.notDrawn.at(i) = true;
    }
}

} // namespace lots
