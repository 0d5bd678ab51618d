/*
 * Turns a class list into a fixed-size roster, either by splitting text into lines or by copying
 * names already split. Each line takes a slot even when blank, so indexes follow the lines, and
 * the blank test decides which entries start out drawable. The away marks start cleared in both
 * cases.
 */
#include "roster.h"

#include <algorithm>
#include <iterator>

namespace lots {

namespace {

// The UTF-8 forms of the white space a name may be padded with besides ASCII blanks.
constexpr std::string_view kWideBlanks[] = {
    "\u00A0",
    "\u1680",
    "\u2000",
    "\u2001",
    "\u2002",
    "\u2003",
    "\u2004",
    "\u2005",
    "\u2006",
    "\u2007",
    "\u2008",
    "\u2009",
    "\u200A",
    "\u200B",
    "\u202F",
    "\u205F",
    "\u3000",
    "\uFEFF",
};

} // namespace

bool IsBlankName(std::string_view name)
{
    // Strips one blank character from the front per round; the first character that is not a blank
    // settles the answer. An empty name never enters the loop and counts as blank.
    while (!name.empty()) {
        const char c = name.front();
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\0') {
            name.remove_prefix(1);
            continue;
        }
        // These blanks take several bytes in UTF-8, so they are matched as prefixes. Removing the
        // whole match leaves the view at the start of the next character.
        const auto blank = std::find_if(std::begin(kWideBlanks), std::end(kWideBlanks),
            [name](std::string_view wide) { return name.starts_with(wide); });
        if (blank == std::end(kWideBlanks)) {
            return false;
        }
        name.remove_prefix(blank->size());
    }
    return true;
}

LoadResult LoadRoster(std::string_view text)
{
    LoadResult result;
    Roster &roster = result.roster;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Checked only when more text follows, so exactly 1001 lines still load and the 1002nd
        // stops the reading. This return comes before the marking below, so notDrawn is still
        // false in every slot and nothing in the partial roster can be drawn.
        if (roster.studentCount >= kRosterSlots) {
            result.status = LoadStatus::TooManyLines;
            return result;
        }
        const std::size_t end = text.find_first_of("\r\n", pos);
        // On the last line without a line end, npos as the length takes everything that is left.
        const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        roster.studentName.at(roster.studentCount) = std::string(line);
        ++roster.studentCount;
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
        // Skips the LF of a CR LF pair, which would otherwise add an empty entry after each line.
        // "A\r\n\r\nB" gives "A", an empty entry and "B".
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    for (int i = 0; i < roster.studentCount; ++i) {
        roster.notDrawn.at(i) = !IsBlankName(roster.studentName.at(i));
    }
    return result;
}

Roster RosterFromNames(const std::vector<std::string> &names)
{
    Roster roster;
    for (const std::string &name : names) {
        if (roster.studentCount >= kRosterSlots) {
            break;
        }
        roster.studentName.at(roster.studentCount) = name;
        roster.notDrawn.at(roster.studentCount) = !IsBlankName(name);
        ++roster.studentCount;
    }
    return roster;
}

} // namespace lots
