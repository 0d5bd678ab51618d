/*
 * Turns a path and an optional sheet into one key and back, derives a name to show from that key,
 * and finds the remembered class a list belongs to. The name comes from the sheet, else from the
 * folder when the file has one of the usual list names, else from the file. Identity rests on
 * shared pupils first; the place only breaks ties or finds a class remembered without names.
 */
#include "records.h"

#include <algorithm>
#include <cctype>
#include <set>

// What a class is called, and which remembered class a list is.
namespace window {

std::string ClassKey(std::string_view path, std::string_view sheet)
{
    std::string key(path);
    if (!sheet.empty()) {
        key += kSheetMark;
        key += sheet;
    }
    return key;
}

ClassPlace PlaceOfClass(std::string_view key)
{
    // The first mark splits the key, so a sheet name may contain the mark but a path may not.
    const std::size_t mark = key.find(kSheetMark);
    if (mark == std::string_view::npos) {
        return {std::string(key), {}};
    }
    return {std::string(key.substr(0, mark)), std::string(key.substr(mark + 1))};
}

std::string ClassName(std::string_view key)
{
    const ClassPlace place = PlaceOfClass(key);
    if (!place.sheet.empty()) {
        return place.sheet;
    }
    const std::string_view path = place.path;
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // student.txt says nothing of the class: its folder does ("初一(3)班/student.txt").
    const bool told
        = std::none_of(kClassListNames.begin(), kClassListNames.end(), [name](std::string_view usual) {
              return std::equal(name.begin(), name.end(), usual.begin(), usual.end(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a))
                      == std::tolower(static_cast<unsigned char>(b));
              });
          });
    if (!told && slash != std::string_view::npos && slash > 0) {
        const std::string_view folder = path.substr(0, slash);
        const std::size_t above = folder.find_last_of("/\\");
        const std::string_view folderName
            = above == std::string_view::npos ? folder : folder.substr(above + 1);
        // A drive's root ("E:") names no class.
        if (!folderName.empty() && folderName.back() != ':') {
            return std::string(folderName);
        }
    }
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.txt" gives "a.b", while ".txt" stays whole rather than
    // becoming empty.
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::optional<std::string> ClassIdentity(
    const std::vector<KnownClass> &known, const std::string &place, const std::vector<std::string> &names)
{
    // Sets, so a name written twice in a list counts once.
    const std::set<std::string_view> mine(names.begin(), names.end());
    const KnownClass *best = nullptr;
    std::size_t bestShared = 0;
    for (const KnownClass &other : known) {
        std::size_t shared = 0;
        const std::set<std::string_view> theirs(other.names.begin(), other.names.end());
        for (const std::string_view name : theirs) {
            shared += mine.contains(name) ? 1 : 0;
        }
        // Mostly the same pupils: a pupil or two joined or left, the list was copied or moved.
        const std::size_t larger = std::max(mine.size(), theirs.size());
        // At least half of the larger list must be shared: for 30 and 20 names, 15 pass and 14 do
        // not. The test for 0 keeps two empty lists from matching.
        if (shared == 0 || shared * 2 < larger) {
            continue;
        }
        // On equal counts the class at the same place wins; otherwise the earlier one stays.
        if (!best || shared > bestShared || (shared == bestShared && other.place == place)) {
            best = &other;
            bestShared = shared;
        }
    }
    if (best) {
        return best->id;
    }
    // A class at this place that has names but shares too few is not taken, so the caller gets
    // nothing for a list of other pupils.
    for (const KnownClass &other : known) {
        if (other.place == place && other.names.empty()) {
            return other.id;
        }
    }
    return std::nullopt;
}

} // namespace window
