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
    // Several columns hold text and none is plainly the names, or two are names alike (a pupil's and a
    // parent's, a first and a last name) with no heading word to settle it.
    UnclearNameColumn,
};

struct NamesResult
{
    NamesStatus status = NamesStatus::Loaded;
    std::vector<std::string> names;
};

// A CSV field read as a number when it is wholly one, ASCII blanks around it aside: a sign, digits with
// at most one decimal point, and an exponent, as in "12", "3.5", "-0.5", "2023001" or "2.02301E+11".
[[nodiscard]] bool LooksLikeNumber(std::string_view text);

// Text shaped as a person's name, blanks (ASCII, no-break, ideographic) anywhere aside: two to four
// Chinese characters, or more joined by a name dot (·, •, ・) as in 买买提·艾力; or Latin letters
// (accented ones too) in one to five words, with hyphens, apostrophes, full stops and one comma. A
// Chinese name may end in one or two digits (王小明2, to tell two pupils apart), any name in a bracketed
// part (王小明（大）). Never a name: the heading words, 男/女 and the like, totals, notes and signatures
// (合计, 备注, 签名, 制表), class and grade names (ending in 班 or 级), lists' titles (名单, 名册), words
// ending in 老师 or 族, and in English a text with a word such as Male, Female, Yes, No, Total, Note,
// Made or By.
[[nodiscard]] bool LooksLikeName(std::string_view text);

// CSV fields as cells, those that look like numbers marked numeric.
[[nodiscard]] Sheet SheetFromCsv(const CsvRows &rows);

// The names in row order. The table starts at its first row with a cell that is not blank.
//
// The column. A heading row is the first of the table's first kHeaderSearchRows rows that are not blank
// with a cell reading 姓名, 名字, 学生, 学生姓名 or Name (in any ASCII case, ASCII blanks, tabs and
// ideographic spaces anywhere in it ignored: "姓　名" is 姓名), looked for no further than the first row
// with a number (a pupil's) or a blank row under a pupil's row without one (two cells or more, one that
// LooksLikeName): a heading word below is a second table's. That cell's column is the name column.
// Without one, a table where a single column holds text (cells neither blank nor numbers: numeric, or
// text that LooksLikeNumber) takes that column, and has no heading. Where several do, the column is
// chosen by what it holds: a heading of any wording is the first of those rows with no number, two cells
// or more and at least half of them unlike their column below (a word over numbers, over 男/女, or over
// names) or holding a word only headings hold (姓名, 名称, 学生, 考生, 家长, Name, Student...), all rows
// above it holding one cell at most (titles). Under it (or from the table's first row), a column is
// names when, from its first cell that LooksLikeName to its last, two in three of its filled cells do
// (a second table's heading aside), three in four of those differ (a column of towns or of 汉族 repeats), and
// it has at least half as many names as the column with most. One such column is the names; among several,
// the one whose heading says pupils (学生, 考生, 学员, Student...) before one that says names (姓名, 名,
// Name), before others, and parents' or teachers' last; a tie, or none, is UnclearNameColumn.
//
// The rows. The heading row and all rows above it are no names. From the row after it (or the table's
// first) the names run to the last cell of the column that LooksLikeName: notes, totals and signatures
// under them are left out, and so is a second table, from its heading (the heading's own text again, or a
// heading word) or from a row after a blank one that holds no number and no name in the column. Rows
// above the first name are left out when none of them holds a number (a title), else kept. Where the
// column holds nothing that LooksLikeName, the names run to the last row where the cell is not blank.
// Blank and missing cells in between give empty names, which stay in the list and are never drawn.
// Names over kMaxNameBytes are cut at a character's start. A table with nothing in it at all gives no
// names and Loaded, as an empty text file does; one with only numbers gives NoNameColumn. More than
// lots::kRosterSlots names give TooManyNames and no names.
[[nodiscard]] NamesResult NamesFromRows(const Sheet &rows);

} // namespace classlist
