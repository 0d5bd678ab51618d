#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace classlist {

// One cell of a class list's table, as a spreadsheet or CSV file gives it. The text is held by reference
// to a shared store, so that a workbook string used by thousands of cells is kept once.
class Cell
{
public:
    Cell() = default;
    // A cell owning its text.
    Cell(std::string text, bool numeric = false)
        : numeric(numeric)
        , m_owner(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text)))
        , m_text(m_owner ? std::string_view(*m_owner) : std::string_view())
    {
    }
    // A cell showing part of a store that it keeps alive.
    Cell(std::shared_ptr<const std::string> owner, std::string_view text, bool numeric)
        : numeric(numeric)
        , m_owner(std::move(owner))
        , m_text(text)
    {
    }

    // The text as the file stores it: numbers as written, "12" or "3.5", not reformatted.
    [[nodiscard]] std::string_view text() const { return m_text; }

    bool operator==(const Cell &other) const { return m_text == other.m_text && numeric == other.numeric; }

    // A number, date, truth value or error: a column of these holds no names.
    bool numeric = false;

private:
    std::shared_ptr<const std::string> m_owner;
    std::string_view m_text;
};

// Cells a sheet may spread over, counting each row and the empty cells before the last filled one in
// each row: a class list needs a few tens of thousands. Readers leave out cells past it (a lone value at
// a far cell would otherwise fill memory with empty ones), and a CSV file over it is refused.
inline constexpr std::size_t kMaxSheetCells = 256 * 1024;

// Rows in file order; a row may be shorter than others, the missing cells being empty.
using SheetRow = std::vector<Cell>;
using Sheet = std::vector<SheetRow>;

// A workbook's shared strings in one store, each cell showing its part of it: a string used by thousands of
// cells is kept once.
class SharedStrings
{
public:
    void add(std::string_view text)
    {
        start();
        m_store += text;
        end();
    }
    // A string written straight into the store, between start() and end(): no copy of it is made.
    void start() { m_start = m_store.size(); }
    [[nodiscard]] std::string &store() { return m_store; }
    void end() { m_spans.emplace_back(m_start, m_store.size() - m_start); }

    // Called once, after the last string: cells can be made from then on.
    void finish() { m_shared = std::make_shared<const std::string>(std::move(m_store)); }

    [[nodiscard]] std::size_t size() const { return m_spans.size(); }
    [[nodiscard]] Cell cell(std::size_t index) const
    {
        const auto [start, length] = m_spans.at(index);
        return {m_shared, std::string_view(*m_shared).substr(start, length), false};
    }

private:
    std::string m_store;
    std::size_t m_start = 0;
    std::vector<std::pair<std::size_t, std::size_t>> m_spans;
    std::shared_ptr<const std::string> m_shared = std::make_shared<const std::string>();
};

// Gathers a reader's cells in any order into a Sheet of at most kMaxSheetCells.
class SheetBuilder
{
public:
    // Puts the cell at its place (from zero), over any cell there, unless that would take the sheet past
    // kMaxSheetCells: then it is left out, and the answer is false.
    bool place(std::size_t row, std::size_t column, Cell cell)
    {
        const std::size_t newRows = row >= m_rows.size() ? row + 1 - m_rows.size() : 0;
        const std::size_t rowSize = row < m_rows.size() ? m_rows[row].size() : 0;
        const std::size_t newCells = column >= rowSize ? column + 1 - rowSize : 0;
        if (row >= kMaxSheetCells || column >= kMaxSheetCells
            || newRows + newCells > kMaxSheetCells - m_cells) {
            return false;
        }
        m_cells += newRows + newCells;
        if (newRows > 0) {
            m_rows.resize(row + 1);
        }
        SheetRow &cells = m_rows[row];
        if (newCells > 0) {
            cells.resize(column + 1);
        }
        cells[column] = std::move(cell);
        return true;
    }

    // Cells the sheet can still take: a reader expands no more repeats than this.
    [[nodiscard]] std::size_t room() const { return kMaxSheetCells - m_cells; }

    [[nodiscard]] Sheet take() { return std::move(m_rows); }

private:
    Sheet m_rows;
    std::size_t m_cells = 0;
};

} // namespace classlist
