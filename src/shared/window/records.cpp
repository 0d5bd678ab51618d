#include "records.h"

#include "window/store_place.h"
#include <algorithm>
#include <cctype>

#include <map>
#include <set>
#include <utility>

namespace window {

namespace {

constexpr std::string_view kHeaderStart = "ostrevane ";
constexpr std::string_view kHeaderVersion = " 1";

std::string header(std::string_view name)
{
    return std::string(kHeaderStart) + std::string(name) + std::string(kHeaderVersion);
}

// Fields are joined by tabs; a tab, a line end or a backslash in one is escaped.
std::string escaped(std::string_view field)
{
    std::string out;
    for (const char c : field.substr(0, kRecordFieldLimit)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) {
            return std::nullopt;
        }
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// The document's lines, each of exactly that many fields; nothing when it is not such a document.
std::optional<std::vector<std::vector<std::string>>> parse(
    std::string_view text, std::string_view name, std::size_t fields)
{
    std::vector<std::vector<std::string>> lines;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            // Every line written ends; one that does not was cut short.
            return std::nullopt;
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != header(name)) {
                return std::nullopt;
            }
            first = false;
            continue;
        }
        std::vector<std::string> &parts = lines.emplace_back();
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            auto part = unescaped(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
            if (!part) {
                return std::nullopt;
            }
            parts.push_back(std::move(*part));
            if (tab == std::string_view::npos) {
                break;
            }
            from = tab + 1;
        }
        if (parts.size() != fields) {
            return std::nullopt;
        }
    }
    if (first) {
        return std::nullopt;
    }
    return lines;
}

// One line of the document: its fields escaped and joined by tabs.
std::string joined(const std::vector<std::string> &fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        text += (i == 0 ? "" : "\t") + escaped(fields[i]);
    }
    return text + "\n";
}

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

std::string RecordTime(const WallTime &when)
{
    return std::to_string(when.year) + "-" + two(when.month) + "-" + two(when.day) + " " + two(when.hour)
        + ":" + two(when.minute) + ":" + two(when.second);
}

Records::Records(Store &store)
    : m_store(store)
{
}

void Records::setNow(const WallTime &when)
{
    m_asideTime = std::to_string(when.year) + two(when.month) + two(when.day) + "-" + two(when.hour)
        + two(when.minute) + two(when.second);
}

std::optional<std::vector<Records::Line>> Records::load(std::string_view name, std::size_t fields)
{
    Store::Document document = m_store.fetch(name);
    if (document.found == Store::Found::Unreadable) {
        unreadable(name);
        return std::nullopt;
    }
    if (document.found == Store::Found::Missing) {
        return std::vector<Line> {};
    }
    // Draws are appended: a crash may cut the last one short, which loses that one draw, not the year.
    const bool appended = name == kHistoryDocument;
    if (appended && !document.text.empty() && document.text.back() != '\n') {
        document.text.erase(document.text.rfind('\n') + 1);
    }
    if (auto lines = parse(document.text, name, fields)) {
        return std::move(*lines);
    }
    const std::string suffix = ".damaged-" + (m_asideTime.empty() ? std::string("0") : m_asideTime);
    const bool asideDone = m_store.setAside(name, suffix);
    if (!m_damageSaid) {
        m_damageSaid = true;
        m_notice = StoreNotice {std::string(kStoreDamagedNotice),
            StoreDamagedDetail(m_store.place(), name, asideDone ? std::string(name) + suffix : "")};
    }
    // Not copied aside (the storage is full): it is kept as it is, never written over, and what happens
    // waits in memory as for a document that cannot be read.
    if (!asideDone) {
        return std::nullopt;
    }
    return std::vector<Line> {};
}

void Records::unreadable(std::string_view name)
{
    if (!m_unreadableSaid) {
        m_unreadableSaid = true;
        m_notice
            = StoreNotice {std::string(kStoreUnreadableNotice), StoreUnreadableDetail(m_store.place(), name)};
    }
}

std::vector<Records::Line> Records::view(std::string_view name, std::size_t fields)
{
    std::optional<std::vector<Line>> lines = load(name, fields);
    const auto waiting = m_waiting.find(name);
    if (waiting == m_waiting.end()) {
        return lines ? std::move(*lines) : std::vector<Line> {};
    }
    std::vector<Line> shown = lines ? std::move(*lines) : std::vector<Line> {};
    for (const Change &change : waiting->second.changes) {
        change(shown);
    }
    if (lines) {
        // Readable again: what waited is written now.
        m_waiting.erase(waiting);
        save(name, shown);
    }
    return shown;
}

void Records::change(std::string_view name, std::size_t fields, Change change)
{
    std::optional<std::vector<Line>> lines = load(name, fields);
    if (!lines) {
        Waiting &waiting = m_waiting[std::string(name)];
        waiting.fields = fields;
        waiting.changes.push_back(std::move(change));
        return;
    }
    if (const auto waiting = m_waiting.find(name); waiting != m_waiting.end()) {
        for (const Change &earlier : waiting->second.changes) {
            earlier(*lines);
        }
        m_waiting.erase(waiting);
    }
    change(*lines);
    save(name, *lines);
}

void Records::save(std::string_view name, const std::vector<Line> &lines)
{
    std::string text = header(name) + "\n";
    for (const Line &line : lines) {
        text += joined(line);
    }
    if (m_store.write(name, text) == Store::Written::Refused) {
        refused();
    }
}

void Records::saveWaiting()
{
    std::vector<std::pair<std::string, std::size_t>> names;
    for (const auto &[name, waiting] : m_waiting) {
        names.emplace_back(name, waiting.fields);
    }
    for (const auto &[name, fields] : names) {
        (void)view(name, fields);
    }
    appendDraws();
}

void Records::settingsUnreadable(std::string_view place)
{
    if (!m_unreadableSaid) {
        m_unreadableSaid = true;
        m_notice
            = StoreNotice {std::string(kStoreUnreadableNotice), StoreUnreadableDetail(place, "settings")};
    }
}

void Records::refused()
{
    m_refused = true;
    if (!m_refusalSaid) {
        m_refusalSaid = true;
        m_notice = StoreNotice {std::string(kStoreRefusedNotice), StoreRefusedDetail(m_store.place())};
    }
}

std::optional<StoreNotice> Records::takeNotice()
{
    return std::exchange(m_notice, std::nullopt);
}

std::vector<ClassEntry> Records::classes()
{
    std::vector<ClassEntry> entries;
    std::map<std::string, bool, std::less<>> fairById;
    for (Line &line : view(kClassBookDocument, 4)) {
        fairById[line[2]] = line[1] == "1";
    }
    for (Line &line : view(kClassesDocument, 2)) {
        // The recent list's own mark is the one kept before each class had its own settings.
        const auto own = fairById.find(line[1]);
        entries.push_back({std::move(line[1]), own != fairById.end() ? own->second : line[0] == "1"});
    }
    return entries;
}

namespace {

// The names a class is known by, as many whole names as one field holds: enough to know it again.
std::string joinedNames(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &name : names) {
        if (text.size() + name.size() + 1 > kRecordFieldLimit / 2) {
            break;
        }
        text += (text.empty() ? "" : "\n") + name;
    }
    return text;
}

std::vector<std::string> splitNames(std::string_view text)
{
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        names.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
    }
    return names;
}

} // namespace

std::string Records::classUsed(const std::string &place, const std::vector<std::string> &names)
{
    const std::vector<Line> book = view(kClassBookDocument, 4);
    std::vector<KnownClass> known;
    for (const Line &line : book) {
        known.push_back({line[0], line[2], splitNames(line[3])});
    }
    std::optional<std::string> id = ClassIdentity(known, place, names);
    std::optional<std::string> earlierPlace;
    if (!id) {
        // A class first used before classes had their own settings is known by its place.
        std::string fresh = place;
        for (int n = 2; std::any_of(
                 known.begin(), known.end(), [&fresh](const KnownClass &other) { return other.id == fresh; });
             ++n) {
            fresh = place + "#" + std::to_string(n);
        }
        id = fresh;
    } else {
        for (const KnownClass &other : known) {
            if (other.id == *id && other.place != place) {
                earlierPlace = other.place;
            }
        }
    }
    const std::string joined = joinedNames(names);
    // A class first used before classes had their own settings keeps its mark from the recent list.
    std::string legacyFair = "0";
    for (const Line &line : view(kClassesDocument, 2)) {
        if (line[1] == *id) {
            legacyFair = line[0];
        }
    }
    const auto mine
        = std::find_if(book.begin(), book.end(), [&id](const Line &line) { return line[0] == *id; });
    if (mine == book.end() || (*mine)[2] != place || (*mine)[3] != joined) {
        change(kClassBookDocument, 4, [id = *id, place, joined, legacyFair](std::vector<Line> &lines) {
            const auto found
                = std::find_if(lines.begin(), lines.end(), [&id](const Line &line) { return line[0] == id; });
            Line entry {id, legacyFair, place, joined};
            if (found != lines.end()) {
                entry[1] = (*found)[1];
                lines.erase(found);
            }
            lines.insert(lines.begin(), std::move(entry));
            if (lines.size() > kKnownClasses) {
                lines.resize(kKnownClasses);
            }
        });
    }
    const std::vector<Line> recent = view(kClassesDocument, 2);
    if (!recent.empty() && recent.front()[1] == place && !earlierPlace) {
        // The class of the last lesson again: nothing to write, and no wait for the disk as the window opens.
        return *id;
    }
    change(kClassesDocument, 2, [place, earlierPlace](std::vector<Line> &lines) {
        Line entry {"0", place};
        const auto found = std::find_if(
            lines.begin(), lines.end(), [&place](const Line &line) { return line[1] == place; });
        if (found != lines.end()) {
            entry = std::move(*found);
            lines.erase(found);
        }
        // The same class reached from another place is offered once, where it is now.
        if (earlierPlace) {
            std::erase_if(lines, [&earlierPlace](const Line &line) { return line[1] == *earlierPlace; });
        }
        lines.insert(lines.begin(), std::move(entry));
        if (lines.size() > kRecentClasses) {
            lines.resize(kRecentClasses);
        }
    });
    return *id;
}

bool Records::fair(const std::string &classId)
{
    for (const Line &line : view(kClassBookDocument, 4)) {
        if (line[0] == classId) {
            return line[1] == "1";
        }
    }
    // Kept in the recent list before each class had its own settings.
    for (const Line &line : view(kClassesDocument, 2)) {
        if (line[1] == classId) {
            return line[0] == "1";
        }
    }
    return false;
}

void Records::setFair(const std::string &classId, bool on)
{
    change(kClassBookDocument, 4, [classId, on](std::vector<Line> &lines) {
        const auto found = std::find_if(
            lines.begin(), lines.end(), [&classId](const Line &line) { return line[0] == classId; });
        if (found != lines.end()) {
            (*found)[1] = on ? "1" : "0";
        } else {
            lines.insert(lines.begin(), Line {classId, on ? "1" : "0", classId, ""});
        }
    });
}

std::vector<Draw> Records::history(const std::string &classId)
{
    appendDraws();
    std::vector<Draw> draws;
    for (Line &line : view(kHistoryDocument, 3)) {
        if (line[1] == classId) {
            draws.push_back({std::move(line[0]), std::move(line[1]), std::move(line[2])});
        }
    }
    return draws;
}

void Records::recordDraw(const Draw &draw)
{
    recordDraws({draw});
}

void Records::recordDraws(const std::vector<Draw> &draws)
{
    for (const Draw &draw : draws) {
        m_unappended += joined({draw.time, draw.path, draw.name});
    }
    appendDraws();
}

void Records::appendDraws()
{
    if (m_unappended.empty()) {
        return;
    }
    // Read once a session before the first draw goes in: draws appended to a damaged history would be set
    // aside with it, and one that cannot be read now is not touched.
    if (!m_historyChecked) {
        if (!load(kHistoryDocument, 3)) {
            return;
        }
        m_historyChecked = true;
    }
    // Only the new lines are written: the cost of a draw does not grow with the year's draws.
    const Store::Appended appended
        = m_store.append(kHistoryDocument, header(kHistoryDocument) + "\n", m_unappended);
    if (appended.written == Store::Written::Refused) {
        if (m_store.fetch(kHistoryDocument).found == Store::Found::Unreadable) {
            // Held by another program: the draws wait in memory and go with the next one.
            unreadable(kHistoryDocument);
            m_historyChecked = false;
        } else {
            m_unappended.clear();
            refused();
        }
        return;
    }
    m_unappended.clear();
    if (appended.size > kHistoryCompactBytes) {
        change(kHistoryDocument, 3, [](std::vector<Line> &lines) {
            if (lines.size() > kHistoryLimit) {
                lines.erase(
                    lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - kHistoryLimit));
            }
        });
    }
}

void Records::clearHistory(const std::string &classId)
{
    appendDraws();
    change(kHistoryDocument, 3, [classId](std::vector<Line> &lines) {
        std::erase_if(lines, [&classId](const Line &line) { return line[1] == classId; });
    });
}

std::vector<std::string> Records::round(const std::string &classId)
{
    std::vector<std::string> names;
    for (Line &line : view(kRoundDocument, 2)) {
        if (line[0] == classId) {
            names.push_back(std::move(line[1]));
        }
    }
    return names;
}

void Records::addToRound(const std::string &classId, const std::vector<std::string> &names)
{
    if (names.empty()) {
        return;
    }
    change(kRoundDocument, 2, [classId, names](std::vector<Line> &lines) {
        for (const std::string &name : names) {
            lines.push_back({classId, name});
        }
        // A round holds each name of a class once.
        std::erase_if(lines,
            [&, seen = std::map<std::pair<std::string, std::string>, int>()](const Line &line) mutable {
                return ++seen[{line[0], line[1]}] > 1;
            });
    });
}

void Records::clearRound(const std::string &classId)
{
    change(kRoundDocument, 2, [classId](std::vector<Line> &lines) {
        std::erase_if(lines, [&classId](const Line &line) { return line[0] == classId; });
    });
}

std::vector<std::string> Records::away(const std::string &classId, const std::string &day)
{
    std::vector<std::string> names;
    for (Line &line : view(kAwayDocument, 3)) {
        if (line[0] == classId && line[1] == day) {
            names.push_back(std::move(line[2]));
        }
    }
    return names;
}

void Records::setAway(
    const std::string &classId, const std::string &day, const std::vector<std::string> &names)
{
    change(kAwayDocument, 3, [classId, day, names](std::vector<Line> &lines) {
        // Only today's marks are ever read: those of other days go as the document is next written.
        std::erase_if(lines, [&](const Line &line) { return line[1] != day || line[0] == classId; });
        for (const std::string &name : names) {
            lines.push_back({classId, day, name});
        }
    });
}

} // namespace window
