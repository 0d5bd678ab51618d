/*
 * Splits the text into one roster entry per line, keeping blank lines as empty names, and marks
 * the loaded entries as not drawn.
 */
#include "roster.h"

namespace lots {

LoadResult LoadRoster(std::string_view text)
{
    LoadResult result;
    Roster &roster = result.roster;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Tested only when text remains, so exactly kRosterSlots lines still load, even with a
        // final line end.
        if (roster.studentCount >= kRosterSlots) {
            result.status = LoadStatus::TooManyLines;
            return result;
        }
        const std::size_t end = text.find_first_of("\r\n", pos);
        const std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        roster.studentName.at(roster.studentCount) = std::string(line);
        ++roster.studentCount;
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
        // CR LF counts as one line end: "a\r\n\r\nb" gives "a", "" and "b".
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
            ++pos;
        }
    }
    for (int i = 0; i < roster.studentCount; ++i) {
        roster.notDrawn.at(i) = true;
    }
    return result;
}

} // namespace lots
