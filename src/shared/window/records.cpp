#include "records.h"

#include "window/store_place.h"
#include <algorithm>

#include <map>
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

std::string two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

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
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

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

std::vector<Records::Line> Records::load(std::string_view name, std::size_t fields)
{
    const std::optional<std::string> text = m_store.read(name);
    if (!text) {
        return {};
    }
    if (auto lines = parse(*text, name, fields)) {
        return std::move(*lines);
    }
    const std::string suffix = ".damaged-" + (m_asideTime.empty() ? std::string("0") : m_asideTime);
    const bool asideDone = m_store.setAside(name, suffix);
    if (!m_damageSaid) {
        m_damageSaid = true;
        m_notice = StoreNotice {std::string(kStoreDamagedNotice),
            StoreDamagedDetail(m_store.place(), name, asideDone ? std::string(name) + suffix : "")};
    }
    return {};
}

void Records::save(std::string_view name, const std::vector<Line> &lines)
{
    std::string text = header(name) + "\n";
    for (const Line &line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            text += (i == 0 ? "" : "\t") + escaped(line[i]);
        }
        text += "\n";
    }
    if (m_store.write(name, text) == Store::Written::Refused) {
        m_refused = true;
        if (!m_refusalSaid) {
            m_refusalSaid = true;
            m_notice = StoreNotice {std::string(kStoreRefusedNotice), StoreRefusedDetail(m_store.place())};
        }
    }
}

std::optional<StoreNotice> Records::takeNotice()
{
    return std::exchange(m_notice, std::nullopt);
}

std::vector<ClassEntry> Records::classes()
{
    std::vector<ClassEntry> entries;
    for (Line &line : load(kClassesDocument, 2)) {
        entries.push_back({std::move(line[1]), line[0] == "1"});
    }
    return entries;
}

void Records::classUsed(const std::string &path)
{
    std::vector<Line> lines = load(kClassesDocument, 2);
    Line entry {"0", path};
    const auto found
        = std::find_if(lines.begin(), lines.end(), [&path](const Line &line) { return line[1] == path; });
    if (found == lines.begin() && found != lines.end()) {
        // The class of the last lesson again: nothing to write, and no wait for the disk as the window opens.
        return;
    }
    if (found != lines.end()) {
        entry = std::move(*found);
        lines.erase(found);
    }
    lines.insert(lines.begin(), std::move(entry));
    if (lines.size() > kRecentClasses) {
        lines.resize(kRecentClasses);
    }
    save(kClassesDocument, lines);
}

bool Records::fair(const std::string &path)
{
    for (const ClassEntry &entry : classes()) {
        if (entry.path == path) {
            return entry.fair;
        }
    }
    return false;
}

void Records::setFair(const std::string &path, bool on)
{
    std::vector<Line> lines = load(kClassesDocument, 2);
    const auto found
        = std::find_if(lines.begin(), lines.end(), [&path](const Line &line) { return line[1] == path; });
    if (found != lines.end()) {
        (*found)[0] = on ? "1" : "0";
    } else {
        lines.insert(lines.begin(), Line {on ? "1" : "0", path});
    }
    save(kClassesDocument, lines);
}

std::vector<Draw> Records::history(const std::string &path)
{
    std::vector<Draw> draws;
    for (Line &line : load(kHistoryDocument, 3)) {
        if (line[1] == path) {
            draws.push_back({std::move(line[0]), std::move(line[1]), std::move(line[2])});
        }
    }
    return draws;
}

void Records::recordDraw(const Draw &draw)
{
    std::vector<Line> lines = load(kHistoryDocument, 3);
    lines.push_back({draw.time, draw.path, draw.name});
    if (lines.size() > kHistoryLimit) {
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - kHistoryLimit));
    }
    save(kHistoryDocument, lines);
}

void Records::clearHistory(const std::string &path)
{
    std::vector<Line> lines = load(kHistoryDocument, 3);
    std::erase_if(lines, [&path](const Line &line) { return line[1] == path; });
    save(kHistoryDocument, lines);
}

std::vector<std::string> Records::round(const std::string &path)
{
    std::vector<std::string> names;
    for (Line &line : load(kRoundDocument, 2)) {
        if (line[0] == path) {
            names.push_back(std::move(line[1]));
        }
    }
    return names;
}

void Records::addToRound(const std::string &path, const std::vector<std::string> &names)
{
    if (names.empty()) {
        return;
    }
    std::vector<Line> lines = load(kRoundDocument, 2);
    for (const std::string &name : names) {
        lines.push_back({path, name});
    }
    // A round holds each name of a class once.
    std::erase_if(
        lines, [&, seen = std::map<std::pair<std::string, std::string>, int>()](const Line &line) mutable {
            return ++seen[{line[0], line[1]}] > 1;
        });
    save(kRoundDocument, lines);
}

void Records::clearRound(const std::string &path)
{
    std::vector<Line> lines = load(kRoundDocument, 2);
    std::erase_if(lines, [&path](const Line &line) { return line[0] == path; });
    save(kRoundDocument, lines);
}

HistoryView MakeHistoryView(
    const std::string &path, const std::vector<std::string> &names, const std::vector<Draw> &draws)
{
    HistoryView view;
    view.title = std::string(kHistoryTitle) + " - " + ClassName(path);
    std::map<std::string, std::size_t, std::less<>> rowOf;
    const auto rowFor = [&view, &rowOf](const std::string &name) -> HistoryView::NameRow & {
        const auto [found, added] = rowOf.try_emplace(name, view.names.size());
        if (added) {
            view.names.push_back({name, 0, {}});
        }
        return view.names[found->second];
    };
    for (const std::string &name : names) {
        rowFor(name);
    }
    for (const Draw &draw : draws) {
        HistoryView::NameRow &row = rowFor(draw.name);
        ++row.count;
        row.last = std::max(row.last, draw.time);
    }
    view.draws.assign(draws.rbegin(), draws.rend());
    return view;
}

std::string HistoryView::text() const
{
    std::string out = std::string(kHistoryNameHeading) + "\t" + std::string(kHistoryCountHeading) + "\t"
        + std::string(kHistoryLastHeading) + "\n";
    for (const NameRow &row : names) {
        out += row.name + "\t" + std::to_string(row.count) + "\t" + row.last + "\n";
    }
    out += "\n" + std::string(kHistoryTimeHeading) + "\t" + std::string(kHistoryNameHeading) + "\n";
    for (const Draw &draw : draws) {
        out += draw.time + "\t" + draw.name + "\n";
    }
    return out;
}

namespace {

std::string csvField(std::string_view field)
{
    std::string text(field);
    // A name that starts like a formula would be run by a spreadsheet: it is shown as text instead. A tab
    // or a carriage return first is skipped by the spreadsheet, which then reads what follows.
    constexpr std::string_view kFormulaStarts("=+-@\t\r");
    if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
        text.insert(0, "'");
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

} // namespace

std::string HistoryCsv(const std::vector<Draw> &draws)
{
    std::string csv = "\xEF\xBB\xBF";
    csv += std::string(kHistoryTimeHeading) + ",班级," + std::string(kHistoryNameHeading) + "\r\n";
    for (const Draw &draw : draws) {
        csv += csvField(draw.time) + "," + csvField(ClassName(draw.path)) + "," + csvField(draw.name)
            + "\r\n";
    }
    return csv;
}

std::string HistoryFileName(const std::string &path)
{
    return ClassName(path) + "-" + std::string(kHistoryTitle) + ".csv";
}

} // namespace window
