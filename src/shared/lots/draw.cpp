/*
 * Draws names from a roster by combining two marks per entry, not yet drawn and away, into one
 * test of whether it may win. The rolling display only reads the roster; settling a draw chooses
 * the winner and marks every entry with that text, so a name listed twice cannot win twice before
 * a reset. Random values come from the caller, which makes each result repeatable.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lots {

int RollIndex(float v, int studentCount)
{
    return static_cast<int>(std::floor(v * static_cast<float>(studentCount)));
}

std::optional<int> RollTick(const Roster &roster, float v)
{
    // The roll covers all entries, so a pick may land on one that is out, and more often as the
    // draw goes on.
    const int r = RollIndex(v, roster.studentCount);
    if (IsDrawable(roster, r)) {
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
    // One pass both looks for the shown name and counts the entries that may still win; the count
    // is needed only if the shown name is not among them.
    std::optional<std::string> winner;
    int remaining = 0;
    for (int i = 0; i < roster.studentCount; ++i) {
        if (IsDrawable(roster, i)) {
            ++remaining;
            if (roster.studentName.at(i) == shown) {
                winner = std::string(shown);
            }
        }
    }
    if (!winner && remaining > 0) {
        // The pick is a position among the drawable entries, not a roster index. The cap keeps a v
        // of 1 from pointing past the last of them.
        int pick = std::min(RollIndex(v, remaining), remaining - 1);
        for (int i = 0; i < roster.studentCount && !winner; ++i) {
            // The countdown runs only on drawable entries, since && skips it for the others. With
            // entries 1, 4 and 6 drawable and v = 0.5, pick is 1: entry 1 lowers it to 0 and entry
            // 4 wins.
            if (IsDrawable(roster, i) && pick-- == 0) {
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
        // The away marks are left alone, so a pupil who is away stays out after a reset.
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
        if (IsDrawable(roster, i)) {
            return true;
        }
    }
    return false;
}

bool IsDrawable(const Roster &roster, int index)
{
    return roster.notDrawn.at(index) && !roster.away.at(index);
}

int DrawableNames(const Roster &roster)
{
    // The views point into the roster's own strings, which do not change while the set is in use.
    std::set<std::string_view> names;
    for (int i = 0; i < roster.studentCount; ++i) {
        if (IsDrawable(roster, i)) {
            names.insert(roster.studentName.at(i));
        }
    }
    return static_cast<int>(names.size());
}

void MarkAway(Roster &roster, const std::vector<std::string> &names)
{
    const std::set<std::string_view> away(names.begin(), names.end());
    for (int i = 0; i < roster.studentCount; ++i) {
        roster.away.at(i) = away.contains(roster.studentName.at(i));
    }
}

std::vector<std::string> PresentNames(const Roster &roster)
{
    std::vector<std::string> present;
    std::set<std::string_view> seen;
    for (int i = 0; i < roster.studentCount; ++i) {
        const std::string &name = roster.studentName.at(i);
        // The insert comes last so that only a present, non-blank entry claims its name; insert
        // reports false for a name already listed.
        if (!roster.away.at(i) && !IsBlankName(name) && seen.insert(name).second) {
            present.push_back(name);
        }
    }
    return present;
}

} // namespace lots
