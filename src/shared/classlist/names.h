#pragma once

#include "csv.h"
#include "sheet.h"

#include <string>
#include <string_view>
#include <vector>

// Which cells of a class list's table are the students' names.
namespace classlist {

// The heading row is looked for in this many rows that are not blank, from the top: titles and notes
// stand above it.
inline constexpr std::size_t kHeaderSearchRows = 10;
// Longer names are cut: no label shows that much, and a workbook may use one huge string for every cell.
inline constexpr std::size_t kMaxNameBytes = 1024;

enum class NamesStatus {
    Loaded,
    // More than lots::kRosterSlots names.
    TooManyNames,
    // The table has text, but only numbers: no column could be the names.
    NoNameColumn,
};

struct NamesResult
{
    NamesStatus status = NamesStatus::Loaded;
    std::vector<std::string> names;
};

// A CSV field read as a number when it is wholly one, ASCII blanks around it aside: a sign, digits with
// at most one decimal point, and an exponent, as in "12", "3.5", "-0.5", "2023001" or "2.02301E+11".
[[nodiscard]] bool LooksLikeNumber(std::string_view text);

// CSV fields as cells, those that look like numbers marked numeric.
[[nodiscard]] Sheet SheetFromCsv(const CsvRows &rows);

// The names in row order. The table starts at its first row with a cell that is not blank. The heading
// row is the first of the table's first kHeaderSearchRows rows that are not blank with a cell reading
// 姓名, 名字, 学生, 学生姓名 or Name (in any ASCII case, ASCII blanks, tabs and ideographic spaces
// anywhere in it ignored: "姓　名" is 姓名); that cell's column is the name column, and the heading row
// and all rows above it (titles) are no names. Without a heading, the name column is the first holding a
// cell that is neither blank nor a number (numeric, or text that LooksLikeNumber: student numbers stored
// as text), and the table has no heading. The names are that column's cells from the row after the
// heading (or the table's first row) to the last row where the cell is not blank: rows below that are
// left out, as spreadsheets keep formatted rows with nothing in them. Blank and missing cells in between
// give empty names, which stay in the list and are never drawn. Names over kMaxNameBytes are cut at a
// character's start. A table with nothing in it at all gives no names and Loaded, as an empty text file
// does; one with only numbers gives NoNameColumn. More than lots::kRosterSlots names give TooManyNames
// and no names.
[[nodiscard]] NamesResult NamesFromRows(const Sheet &rows);

} // namespace classlist
