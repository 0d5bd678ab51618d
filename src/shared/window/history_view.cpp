#include "records.h"

#include <algorithm>
#include <map>

// What the history window shows and what its export writes, from a class's draws.
namespace window {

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

std::string CsvField(std::string_view field)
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

std::string HistoryCsv(const std::vector<Draw> &draws)
{
    std::string csv = "\xEF\xBB\xBF";
    csv += std::string(kHistoryTimeHeading) + ",班级," + std::string(kHistoryNameHeading) + "\r\n";
    for (const Draw &draw : draws) {
        csv += CsvField(draw.time) + "," + CsvField(ClassName(draw.path)) + "," + CsvField(draw.name)
            + "\r\n";
    }
    return csv;
}

std::string HistoryFileName(const std::string &path)
{
    return ClassName(path) + "-" + std::string(kHistoryTitle) + ".csv";
}

} // namespace window
