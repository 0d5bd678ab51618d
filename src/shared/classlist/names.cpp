#include "names.h"

#include "lots/roster.h"

#include <algorithm>
#include <array>
#include <optional>

namespace classlist {

namespace {

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::array<std::string_view, 4> kChineseHeaders = {"姓名", "名字", "学生", "学生姓名"};
constexpr std::size_t kLongestHeader = 64;

// Blanks anywhere in a heading are left out: offices align "姓　名" with an ideographic space.
[[nodiscard]] std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ' ' || text[at] == '\t') {
            continue;
        }
        if (text.substr(at).starts_with(kIdeographicSpace)) {
            at += kIdeographicSpace.size() - 1;
            continue;
        }
        out += text[at];
    }
    return out;
}

[[nodiscard]] bool IsNameHeader(std::string_view text)
{
    // No heading is long: a long cell is never copied to be looked at.
    if (text.size() > kLongestHeader) {
        return false;
    }
    const std::string bare = WithoutBlanks(text);
    if (std::find(kChineseHeaders.begin(), kChineseHeaders.end(), bare) != kChineseHeaders.end()) {
        return true;
    }
    constexpr std::string_view kName = "name";
    return bare.size() == kName.size()
        && std::equal(bare.begin(), bare.end(), kName.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

[[nodiscard]] bool IsBlankRow(const SheetRow &row)
{
    return std::all_of(
        row.begin(), row.end(), [](const Cell &cell) { return lots::IsBlankName(cell.text()); });
}

// A name is cut, at a character's start, where no label could show more of it.
[[nodiscard]] std::string_view Clipped(std::string_view text)
{
    if (text.size() <= kMaxNameBytes) {
        return text;
    }
    std::size_t end = kMaxNameBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

[[nodiscard]] bool IsBlankCell(const SheetRow &row, std::size_t column)
{
    return column >= row.size() || lots::IsBlankName(row[column].text());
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
            row.emplace_back(field, LooksLikeNumber(field));
        }
    }
    return sheet;
}

NamesResult NamesFromRows(const Sheet &rows)
{
    NamesResult result;
    const auto first = std::find_if_not(rows.begin(), rows.end(), IsBlankRow);
    if (first == rows.end()) {
        return result;
    }
    auto start = first;
    std::optional<std::size_t> column;
    std::size_t searched = 0;
    for (auto row = first; row != rows.end() && searched < kHeaderSearchRows && !column; ++row) {
        if (IsBlankRow(*row)) {
            continue;
        }
        ++searched;
        const auto header = std::find_if(
            row->begin(), row->end(), [](const Cell &cell) { return IsNameHeader(cell.text()); });
        if (header != row->end()) {
            column = static_cast<std::size_t>(header - row->begin());
            start = row + 1;
        }
    }
    if (!column) {
        // The leftmost text cell of any row: one pass over the cells, however ragged the rows. Numbers
        // stored as text are numbers here, as spreadsheets keep long student numbers.
        for (auto row = first; row != rows.end(); ++row) {
            const std::size_t limit = std::min(row->size(), column.value_or(row->size()));
            for (std::size_t candidate = 0; candidate < limit; ++candidate) {
                const Cell &cell = (*row)[candidate];
                if (!lots::IsBlankName(cell.text()) && !cell.numeric && !LooksLikeNumber(cell.text())) {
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
        result.names.emplace_back(
            *column < row->size() ? Clipped((*row)[*column].text()) : std::string_view());
    }
    return result;
}

} // namespace classlist
