#include "names.h"

#include "lots/roster.h"

#include <algorithm>
#include <array>
#include <optional>

namespace classlist {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::array<std::string_view, 4> kChineseHeaders = {"姓名", "名字", "学生", "学生姓名"};

[[nodiscard]] std::string_view TrimHeader(std::string_view text)
{
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            return text;
        }
    }
}

[[nodiscard]] bool IsNameHeader(std::string_view text)
{
    text = TrimHeader(text);
    if (std::find(kChineseHeaders.begin(), kChineseHeaders.end(), text) != kChineseHeaders.end()) {
        return true;
    }
    constexpr std::string_view kName = "name";
    return text.size() == kName.size()
        && std::equal(text.begin(), text.end(), kName.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

[[nodiscard]] bool IsBlankCell(const SheetRow &row, std::size_t column)
{
    return column >= row.size() || lots::IsBlankName(row[column].text);
}

[[nodiscard]] bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool LooksLikeNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        return at - start;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return at == text.size();
}

Sheet SheetFromCsv(const CsvRows &rows)
{
    Sheet sheet;
    sheet.reserve(rows.size());
    for (const auto &record : rows) {
        SheetRow &row = sheet.emplace_back();
        row.reserve(record.size());
        for (const std::string &field : record) {
            row.push_back({field, LooksLikeNumber(field)});
        }
    }
    return sheet;
}

NamesResult NamesFromRows(const Sheet &rows)
{
    NamesResult result;
    const auto first = std::find_if(rows.begin(), rows.end(), [](const SheetRow &row) {
        return std::any_of(
            row.begin(), row.end(), [](const Cell &cell) { return !lots::IsBlankName(cell.text); });
    });
    if (first == rows.end()) {
        return result;
    }
    auto start = first;
    std::optional<std::size_t> column;
    const auto header = std::find_if(
        first->begin(), first->end(), [](const Cell &cell) { return IsNameHeader(cell.text); });
    if (header != first->end()) {
        column = static_cast<std::size_t>(header - first->begin());
        ++start;
    } else {
        // The leftmost text cell of any row: one pass over the cells, however ragged the rows.
        for (auto row = first; row != rows.end(); ++row) {
            const std::size_t limit = std::min(row->size(), column.value_or(row->size()));
            for (std::size_t candidate = 0; candidate < limit; ++candidate) {
                if (!IsBlankCell(*row, candidate) && !(*row)[candidate].numeric) {
                    column = candidate;
                    break;
                }
            }
        }
        if (!column) {
            result.status = NamesStatus::NoNameColumn;
            return result;
        }
    }
    auto end = rows.end();
    while (end != start && IsBlankCell(*(end - 1), *column)) {
        --end;
    }
    if (end - start > lots::kRosterSlots) {
        result.status = NamesStatus::TooManyNames;
        return result;
    }
    for (auto row = start; row != end; ++row) {
        result.names.push_back(*column < row->size() ? (*row)[*column].text : std::string());
    }
    return result;
}

} // namespace classlist
