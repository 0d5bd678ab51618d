#include "draw.h"

#include <algorithm>
#include <cmath>

namespace lots {

int RollIndex(float v, int studentCount)
{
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

void MarkDrawn(Roster &roster, std::string_view name)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        if (roster.studentName.at(i) == name) {
            roster.notDrawn.at(i) = false;
        }
    }
}

std::optional<std::string> SettleDraw(Roster &roster, std::string_view shown, float v)
{
    std::optional<std::string> winner;
    int remaining = 0;
    for (int i = 0; i < roster.studentCount; ++i) {
        if (roster.notDrawn.at(i)) {
            ++remaining;
            if (roster.studentName.at(i) == shown) {
                winner = std::string(shown);
            }
        }
    }
    if (!winner && remaining > 0) {
        int pick = std::min(RollIndex(v, remaining), remaining - 1);
        for (int i = 0; i < roster.studentCount && !winner; ++i) {
            if (roster.notDrawn.at(i) && pick-- == 0) {
                winner = roster.studentName.at(i);
            }
        }
    }
    if (winner) {
        MarkDrawn(roster, *winner);
    }
    return winner;
}

void ResetDraw(Roster &roster)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        roster.notDrawn.at(i) = !IsBlankName(roster.studentName.at(i));
    }
}

bool HasNames(const Roster &roster)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        if (!IsBlankName(roster.studentName.at(i))) {
            return true;
        }
    }
    return false;
}

bool HasUndrawn(const Roster &roster)
{
    for (int i = 0; i < roster.studentCount; ++i) {
        if (roster.notDrawn.at(i)) {
            return true;
        }
    }
    return false;
}

} // namespace lots
